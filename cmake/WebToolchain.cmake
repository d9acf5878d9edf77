# The browser build (preset `web`): Emscripten's own toolchain file, found where Debian installs
# it (or under $EMSCRIPTEN_ROOT). The third-party libraries built for WebAssembly by
# scripts/web-setup are found by WebDependencies.cmake once the project knows the compiler.
if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(_rumbo_em_root "$ENV{EMSCRIPTEN_ROOT}")
else()
  set(_rumbo_em_root "/usr/share/emscripten")
endif()
set(_rumbo_em_toolchain "${_rumbo_em_root}/cmake/Modules/Platform/Emscripten.cmake")
if(NOT EXISTS "${_rumbo_em_toolchain}")
  message(FATAL_ERROR "No Emscripten at ${_rumbo_em_root}: run scripts/web-setup (or set EMSCRIPTEN_ROOT)")
endif()
include("${_rumbo_em_toolchain}")
