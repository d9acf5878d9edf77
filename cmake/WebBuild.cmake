# How the browser build compiles and links, and the page it makes (build/web/site/).
#
# No threads: a threaded build needs SharedArrayBuffer, which a page only gets when its server
# sends cross-origin isolation headers (and every file it loads allows it), so it would not run
# from an ordinary static host or a phone's saved copy. The service stand-ins' worker runs on the
# main thread instead (SdkRuntime), with the same trace.
#
# Exceptions are WebAssembly's own (-fwasm-exceptions): the command line and the JSON loaders
# report bad input by throwing, and the JavaScript-based kind would slow every call around them.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Emscripten's libc++ has coroutines only as the TS (engine/Coroutine.h bridges it): Clang warns
# at every routine that the TS goes away, and takes a routine that starts itself again for an
# endless recursion (after -Wall, so on the warnings target). The native build checks both.
add_compile_options(-Wno-deprecated-experimental-coroutine)
target_compile_options(rumbo_warnings INTERFACE -Wno-infinite-recursion)

set(RUMBO_WEB_PAGE_DIR "${CMAKE_SOURCE_DIR}/src/platform/web/page")
set(RUMBO_WEB_SITE "${CMAKE_BINARY_DIR}/site")

function(rumbo_web_page target)
  set(_sdl_funcs "${CMAKE_BINARY_DIR}/web-sdl-library-funcs.json")
  file(WRITE "${_sdl_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${RUMBO_WEB_SITE}"
    OUTPUT_NAME rumbo
    SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
    -sEXIT_RUNTIME=0
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    # What Emscripten's own SDL2 port asks for; our SDL2 is built apart, so the link asks here
    # (from a file: the names start with a dollar sign, which no shell leaves alone).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_sdl_funcs}"
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','ccall','UTF8ToString']"
    "-sEXPORTED_FUNCTIONS=['_main','_rumbo_set_safe_area','_rumbo_ui_layout','_rumbo_frame_times','_rumbo_frame_count','_rumbo_camera_yaw','_rumbo_object_position','_rumbo_screen_point','_rumbo_set_storage_problem']")
  # The fonts need no files in the page: their atlases are baked into the build (font_bake).

  # The page around the game: its HTML, its loader, the web app manifest, the icons (drawn by a
  # program, not kept as images) and the service worker with a cache named after the files' hash.
  file(GLOB _page CONFIGURE_DEPENDS "${RUMBO_WEB_PAGE_DIR}/*")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPAGE=${RUMBO_WEB_PAGE_DIR} -DSITE=${RUMBO_WEB_SITE}
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/WebPage.cmake
    COMMENT "Writing the page around the browser build"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${_page};${RUMBO_WEB_PAGE_DIR}/../precompress.mjs")
endfunction()
