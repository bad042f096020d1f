# The Windows desktop's build choices (mingw-w64), included by the top-level CMakeLists.txt
# before any target (the folder's library: CMakeLists.txt beside this file).
#
# Hardening: the native flags; Windows images get address randomisation and no-execute data from
# the linker's defaults, and the stack protector's runtime from libssp.
include(${PROJECT_SOURCE_DIR}/cmake/native_hardening.cmake)
link_libraries(ssp)
# Every program of ours is one file: the C and C++ runtimes linked in, no DLL beside it.
add_link_options(-static -static-libgcc -static-libstdc++)

# What users download: a zip (cmake/packaging.cmake), named for the processor too.
set(VEXLO_PACKAGE_SUFFIX "-x86_64")
