# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (POSIX thread model, for std::thread
# and friends). VEXLO_THIRD_PARTY_PREFIX, when given, is where the static SDL2, TurboJPEG and
# GoogleTest built for Windows are installed (third_party/ builds them).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${VEXLO_THIRD_PARTY_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config must find the Windows libraries only.
if(VEXLO_THIRD_PARTY_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${VEXLO_THIRD_PARTY_PREFIX}/lib/pkgconfig")
endif()
# Tests and discovery run the programs through Wine (tests/windows/wine.sh sets up its prefix).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run.sh)
