# Hardening for the native programs (Linux, Windows): position-independent executables, stack
# protector, and fortified libc calls where the optimiser runs (the checks need it). Included by
# their app/<system>/system.cmake, before any target.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
