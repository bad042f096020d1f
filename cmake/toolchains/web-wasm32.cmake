# Building for the browser: WebAssembly with Debian's emscripten. emcc's own JavaScript tools need
# NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs while configuring and building (the web presets
# set it). VEXLO_THIRD_PARTY_PREFIX, when given, is where SDL2 and TurboJPEG built for the
# browser are installed (scripts/build-web.sh builds them).
#
# Programs made while configuring run under node: without its experimental fetch, which
# emscripten's output of this version trips over, and without the thread flags emscripten's own
# file would pass, which node 20 refuses (a check would then read a size of 9 bytes).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(VEXLO_THIRD_PARTY_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${VEXLO_THIRD_PARTY_PREFIX})
  set(ENV{PKG_CONFIG_LIBDIR} "${VEXLO_THIRD_PARTY_PREFIX}/lib/pkgconfig")
endif()
