# The libraries of the browser build, under the target names the native build gets from
# find_package and pkg-config, so the rest of CMakeLists.txt is the same for both.
#  - SDL2, SDL2_mixer, Bullet, SQLite: built for WebAssembly by scripts/web-setup into the cache
#    (${XDG_CACHE_HOME:-~/.cache}/rumbo/emscripten-VERSION/), listed in its deps.cmake.
#  - glm, nlohmann-json, stb, spdlog, fmt, CLI11: header-only, from the Debian packages of the
#    native build. Only their own folders are put on the include path (never /usr/include, whose
#    C library headers are not Emscripten's).
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_cache "$ENV{XDG_CACHE_HOME}/rumbo")
else()
  set(_cache "$ENV{HOME}/.cache/rumbo")
endif()
set(_manifest "${_cache}/emscripten-${EMSCRIPTEN_VERSION}/deps.cmake")
if(NOT EXISTS "${_manifest}")
  message(FATAL_ERROR "The WebAssembly libraries are not built (no ${_manifest}): run scripts/web-setup")
endif()
include("${_manifest}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_manifest}")

set(_headers "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${_headers}")
foreach(_dir glm nlohmann stb spdlog fmt CLI)
  if(NOT EXISTS "/usr/include/${_dir}")
    message(FATAL_ERROR "/usr/include/${_dir} is missing: run scripts/setup")
  endif()
  if(NOT EXISTS "${_headers}/${_dir}")
    file(CREATE_LINK "/usr/include/${_dir}" "${_headers}/${_dir}" SYMBOLIC)
  endif()
endforeach()

function(_rumbo_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  foreach(_lib ${ARG_LIBS})
    if(NOT EXISTS "${_lib}")
      message(FATAL_ERROR "${_lib} is missing: run scripts/web-setup")
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${ARG_LIBS}"
                                           INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFS}")
endfunction()

_rumbo_web_target(Threads::Threads)
_rumbo_web_target(nlohmann_json::nlohmann_json INCLUDES "${_headers}")
_rumbo_web_target(glm::glm INCLUDES "${_headers}")
_rumbo_web_target(CLI11::CLI11 INCLUDES "${_headers}")
# Natively stb is on the system include path; here it needs naming (the font baker uses it alone).
_rumbo_web_target(rumbo_web_stb INCLUDES "${_headers}")
# Debian's spdlog is built against an outside fmt; both are used header-only here.
_rumbo_web_target(spdlog::spdlog INCLUDES "${_headers}" DEFS "SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY")
_rumbo_web_target(SQLite::SQLite3 INCLUDES "${RUMBO_WEB_SQLITE3}/include"
  LIBS "${RUMBO_WEB_SQLITE3}/lib/libsqlite3.a")
_rumbo_web_target(PkgConfig::BULLET INCLUDES "${RUMBO_WEB_BULLET}/include/bullet"
  LIBS "${RUMBO_WEB_BULLET}/lib/libBulletCollision.a;${RUMBO_WEB_BULLET}/lib/libLinearMath.a")
_rumbo_web_target(PkgConfig::SDL2
  INCLUDES "${RUMBO_WEB_SDL2}/include/SDL2;${RUMBO_WEB_SDL2_MIXER}/include/SDL2"
  LIBS "${RUMBO_WEB_SDL2_MIXER}/lib/libSDL2_mixer.a;${RUMBO_WEB_SDL2}/lib/libSDL2.a")
