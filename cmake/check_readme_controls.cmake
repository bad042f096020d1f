# Fails unless README.md holds the controls table exactly as data/controls.txt gives it.
# Run as: cmake -DSOURCE_DIR=<project source> -P this file
include(${CMAKE_CURRENT_LIST_DIR}/controls.cmake)
vexlo_read_controls(${SOURCE_DIR}/data/controls.txt roff xml markdown)
file(READ ${SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "${markdown}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README.md's controls table differs from data/controls.txt; it should read:\n${markdown}")
endif()
