# Finishes the installed site (run at install time, from app/web's install(CODE)): writes the
# program's size into the page, for its progress line, and the service worker, which knows each
# file it keeps by its SHA-256 digest (to check a kept copy before it answers with it; all but the
# page, which a host may edit), and whose version is the program's and a digest of them all, so
# that any change to the built site makes a new cache that replaces the old one.
#
# Expects VEXLO_SITE_DIR (the installed site), VEXLO_SITE_SW_TEMPLATE (web/sw.js.in) and
# VEXLO_SITE_VERSION (the program's version).
get_filename_component(VEXLO_SITE_DIR "${VEXLO_SITE_DIR}" ABSOLUTE)
# The program is its loader and its WebAssembly, fetched side by side.
file(SIZE ${VEXLO_SITE_DIR}/vexlo-kidney.wasm wasm_bytes)
file(SIZE ${VEXLO_SITE_DIR}/vexlo-kidney.js loader_bytes)
math(EXPR program_bytes "${wasm_bytes} + ${loader_bytes}")
file(READ ${VEXLO_SITE_DIR}/index.html page)
string(REPLACE "%VEXLO_PROGRAM_BYTES%" "${program_bytes}" page "${page}")
file(WRITE ${VEXLO_SITE_DIR}/index.html "${page}")

file(GLOB files RELATIVE ${VEXLO_SITE_DIR} ${VEXLO_SITE_DIR}/*)
# Kept: what the page needs to run offline. Not the worker itself, nor the files compressed for
# the server (scripts/build-web.sh), nor the larger icons (a browser fetches them itself when it
# installs the page as an app, and keeps its own copy), nor the texts for whoever unpacks the zip.
list(FILTER files EXCLUDE REGEX "^sw\\.js$|\\.(br|gz)$|^icon-[0-9]+\\.png$|\\.txt$")
list(SORT files)
set(digests "")
set(listed "")
foreach(file IN LISTS files)
  file(SHA256 ${VEXLO_SITE_DIR}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  # The page is the host's to edit around the program: the worker keeps it unchecked.
  if(file STREQUAL "index.html")
    string(APPEND listed "\n  \"${file}\": null,")
  else()
    string(APPEND listed "\n  \"${file}\": \"${digest}\",")
  endif()
endforeach()
string(SHA256 site_digest "${digests}")
string(SUBSTRING "${site_digest}" 0 12 site_digest)
file(READ ${VEXLO_SITE_SW_TEMPLATE} worker)
string(REPLACE "%VEXLO_SITE_VERSION%" "${VEXLO_SITE_VERSION}-${site_digest}" worker "${worker}")
string(REPLACE "%VEXLO_SITE_FILES%" "${listed}\n" worker "${worker}")
file(WRITE ${VEXLO_SITE_DIR}/sw.js "${worker}")
message(STATUS "Site: ${VEXLO_SITE_DIR}/sw.js, version ${VEXLO_SITE_VERSION}-${site_digest}")
