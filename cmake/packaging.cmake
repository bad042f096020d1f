# What users download, made by cpack in a Release build folder from the same install rules as
# cmake --install, so that the file list and the version (from CHANGELOG) each have one source.
set(CPACK_PACKAGE_NAME vexlo-kidney)
set(CPACK_STRIP_FILES ON)

if(VEXLO_DESKTOP STREQUAL "linux")
  # A Debian package. Runtime dependencies are computed from the executable by dpkg-shlibdeps.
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
else()
  # A zip for the other systems: the program and its documents, in a folder named after the
  # release (the folder's install rules say what goes in).
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "vexlo-kidney-${PROJECT_VERSION}-${VEXLO_DESKTOP}")
  if(VEXLO_DESKTOP STREQUAL "windows")
    string(APPEND CPACK_PACKAGE_FILE_NAME "-x86_64")
  endif()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
include(CPack)
