# The browser's build choices (emscripten), included by the top-level CMakeLists.txt before any
# target (the folder's library and the site: CMakeLists.txt beside this file).
#
# WebAssembly keeps return addresses out of the program's reach by design (and this emscripten has
# no stack protector runtime); C++ exceptions must be asked for, to be caught as everywhere else.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
