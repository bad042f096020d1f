# What users download, made by cpack in a Release build folder from the same install rules as
# cmake --install, so that the file list and the version (from CHANGELOG) each have one source.
set(CPACK_PACKAGE_NAME vexlo-kidney)
set(CPACK_STRIP_FILES ON)

# A system that packages otherwise says so in its system.cmake (Linux: a Debian package); the
# others get a zip: the program and its documents, in a folder named after the release (the
# system folder's install rules say what goes in).
if(NOT CPACK_GENERATOR)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "vexlo-kidney-${PROJECT_VERSION}-${VEXLO_DESKTOP}${VEXLO_PACKAGE_SUFFIX}")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
include(CPack)
