# Building for the browser: WebAssembly with Debian's emscripten. VEXLO_THIRD_PARTY_PREFIX, when
# given, is where SDL2 and TurboJPEG built for the browser are installed (scripts/build-web.sh
# builds them).

# emcc is a wrapper in the folder of emscripten's own files.
find_program(VEXLO_EMCC emcc)
if(VEXLO_EMCC)
  file(REAL_PATH ${VEXLO_EMCC} emcc_file)
  get_filename_component(emscripten_dir ${emcc_file} DIRECTORY)
endif()
if(NOT EXISTS "${emscripten_dir}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "emscripten is missing: install Debian's package emscripten")
endif()

# Programs made while configuring run under node: without its experimental fetch, which
# emscripten's output of this version trips over, and without the thread flags emscripten's own
# file would pass, which node 20 refuses (a check would then read a size of 9 bytes).
find_program(VEXLO_NODE node)
if(NOT VEXLO_NODE)
  message(FATAL_ERROR "node is missing: install Debian's package nodejs")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${VEXLO_NODE} --no-experimental-fetch)
include(${emscripten_dir}/cmake/Modules/Platform/Emscripten.cmake)

# emcc's own JavaScript tools load modules (acorn, for one) from Debian's node module folder,
# which a node installed otherwise does not search: NODE_PATH names it, while configuring and for
# every compile and link.
find_path(VEXLO_NODE_MODULES_DIR acorn/package.json PATHS /usr/share/nodejs /usr/lib/nodejs NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT VEXLO_NODE_MODULES_DIR)
  message(FATAL_ERROR "emscripten's node modules are missing: install Debian's package node-acorn")
endif()
set(ENV{NODE_PATH} ${VEXLO_NODE_MODULES_DIR})
foreach(language IN ITEMS C CXX)
  set(CMAKE_${language}_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VEXLO_NODE_MODULES_DIR})
  set(CMAKE_${language}_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VEXLO_NODE_MODULES_DIR})
endforeach()

if(VEXLO_THIRD_PARTY_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${VEXLO_THIRD_PARTY_PREFIX})
  set(ENV{PKG_CONFIG_LIBDIR} "${VEXLO_THIRD_PARTY_PREFIX}/lib/pkgconfig")
endif()
