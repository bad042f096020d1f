# vexlo_embed_files(<target> HEADER <header> NAMESPACE <ns> FUNCTION <name> COUNT <c++ constant> FILES <file>...)
# makes <target>, a static library whose function <ns>::<name>() returns the bytes of FILES, in
# order, compiled into the program at build time (see embed_files.cmake).
function(vexlo_embed_files target)
  cmake_parse_arguments(ARG "" "HEADER;NAMESPACE;FUNCTION;COUNT" "FILES" ${ARGN})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_data.cpp)
  list(LENGTH ARG_FILES file_count)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${generated} -DHEADER=${ARG_HEADER} -DNAMESPACE=${ARG_NAMESPACE}
            -DFUNCTION=${ARG_FUNCTION} -DCOUNT=${ARG_COUNT} "-DINPUTS=${ARG_FILES}"
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake
    DEPENDS ${ARG_FILES} ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake
    COMMENT "Embedding ${file_count} files for ${target}"
    VERBATIM)
  add_library(${target} STATIC ${generated})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
