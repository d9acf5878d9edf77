# Writes the page around the browser build into SITE (cmake -P, after each link):
# the HTML and its script, the web app manifest, the icons and the service worker.
#   -DPAGE=src/platform/web/page -DSITE=build/web/site -DVERSION=x.y.z
foreach(f index.html manifest.webmanifest)
  configure_file("${PAGE}/${f}" "${SITE}/${f}" COPYONLY)
endforeach()
# The page's script shows the download's progress against the sizes of the game's files.
file(SIZE "${SITE}/rumbo.js" RUMBO_JS_BYTES)
file(SIZE "${SITE}/rumbo.wasm" RUMBO_WASM_BYTES)
configure_file("${PAGE}/rumbo-page.js" "${SITE}/rumbo-page.js" @ONLY)

# The icons are drawn by a program; they change only when it does, so they are kept in the cache
# under its hash (one drawing per machine, not per clone).
file(SHA256 "${PAGE}/make_icons.py" _icons_hash)
string(SUBSTRING "${_icons_hash}" 0 16 _icons_hash)
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_icons "$ENV{XDG_CACHE_HOME}/rumbo/icons-${_icons_hash}")
else()
  set(_icons "$ENV{HOME}/.cache/rumbo/icons-${_icons_hash}")
endif()
set(_icon_files icon-192.png icon-512.png icon-maskable-512.png)
foreach(f ${_icon_files})
  if(NOT EXISTS "${_icons}/${f}")
    execute_process(COMMAND python3 "${PAGE}/make_icons.py" "${_icons}" RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "drawing the icons failed")
    endif()
    break()
  endif()
endforeach()
foreach(f ${_icon_files})
  configure_file("${_icons}/${f}" "${SITE}/${f}" COPYONLY)
endforeach()

# The service worker's cache is named after the contents of everything it keeps.
set(_files index.html rumbo-page.js rumbo.js rumbo.wasm manifest.webmanifest ${_icon_files})
set(_all "")
set(_list "'./'")
# The page goes in as './' only: the same file under a second name would be fetched twice.
foreach(f ${_files})
  if(NOT EXISTS "${SITE}/${f}")
    message(FATAL_ERROR "${SITE}/${f} is missing")
  endif()
  file(SHA256 "${SITE}/${f}" _h)
  string(APPEND _all "${_h}")
  if(NOT f STREQUAL "index.html")
    string(APPEND _list ", './${f}'")
  endif()
endforeach()
string(SHA256 _id "${_all}")
string(SUBSTRING "${_id}" 0 16 RUMBO_CACHE_ID)
set(RUMBO_CACHE_ID "${VERSION}-${RUMBO_CACHE_ID}")
set(RUMBO_FILES "${_list}")
configure_file("${PAGE}/sw.js.in" "${SITE}/sw.js" @ONLY)

# The larger files also precompressed (Brotli, gzip) for the server to send as they are.
find_program(_node node)
if(NOT _node)
  message(FATAL_ERROR "node is needed to precompress the page's files")
endif()
execute_process(COMMAND "${_node}" "${PAGE}/../precompress.mjs" "${SITE}" rumbo.wasm rumbo.js rumbo-page.js
                        index.html sw.js RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "precompressing the page's files failed")
endif()
