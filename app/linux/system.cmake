# The Linux desktop's build choices, included by the top-level CMakeLists.txt before any target
# (the folder's library: CMakeLists.txt beside this file).
#
# Hardening: the native flags, and full RELRO.
include(${PROJECT_SOURCE_DIR}/cmake/native_hardening.cmake)
add_link_options(-Wl,-z,relro,-z,now)

# Its own libraries beyond SDL's: Xlib for what SDL does not do on X11 (with RandR and Xinerama for
# the monitors of one screen).
find_package(X11 REQUIRED COMPONENTS Xrandr Xinerama)
# Native Wayland's own window: libwayland (its cursors too), the protocols' definitions and their
# scanner, libxkbcommon for the keys, libdecor for a title bar where the compositor draws none;
# the scanner's glue is C.
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_check_modules(WAYLAND_CURSOR REQUIRED IMPORTED_TARGET wayland-cursor)
pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols)
pkg_check_modules(WAYLAND_SCANNER REQUIRED wayland-scanner)
pkg_check_modules(XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon)
pkg_check_modules(LIBDECOR REQUIRED IMPORTED_TARGET libdecor-0)
enable_language(C)

# The end-to-end harness, the browser tests' tools and the benchmarks run here: they start the
# programs of the other systems too (under Wine, in browsers). The end-to-end tests read the
# installed icons.
set(VEXLO_SYSTEM_RUNS_HARNESS ON)
if(VEXLO_BUILD_TESTS)
  find_package(PNG REQUIRED)
endif()

# What users install: a Debian package. Runtime dependencies are computed from the executable by
# dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "vexlo-kidney developers")
set(CPACK_PACKAGE_CONTACT "vexlo-kidney developers <developers@vexlo-kidney.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animation viewer for a kidney-cam and roller-yoke drive")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Loops 24 rendered slides of a mechanism in one window: a piston on a central\n"
       "rod, moved by a yoke of two parallel rods whose rollers run on a turning\n"
       "kidney-shaped cam.\n"
       "\n"
       "The keyboard runs the loop forward or backward, stops it and steps it frame\n"
       "by frame; the pointer position sets its speed, and a click switches to\n"
       "stepping it by moving the pointer up and down. The slides are carried inside\n"
       "the program, which reads no files and keeps no settings.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by libdecor, not linked, so no library dependency names it: the title bar with the
# caption on Wayland compositors that leave decorations to their clients (GNOME's).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libdecor-0-plugin-1-cairo")
