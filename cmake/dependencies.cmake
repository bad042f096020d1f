# Every third-party dependency that all systems share, found once for the whole build; the
# imported targets made here are visible in every folder. A system's own: its system.cmake.

# SDL2: Debian's shared library, or the static one the cross builds make (third_party/); both
# are linked as SDL2::SDL2.
find_package(SDL2 REQUIRED CONFIG)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)

if(VEXLO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VEXLO_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
