# Sourced by the scripts that need the site served while they run (scripts/test-web.sh,
# bench/run-web.sh), from the project's top folder.

# start_page_server FOLDER: serves FOLDER with web/serve.mjs on a free port of 127.0.0.1 and
# waits for it (30 s at most, no longer than it lives); sets page_server to its process id and
# page_address to its http://127.0.0.1:PORT/ address. Returns 1, saying so on stderr, where it
# does not start.
start_page_server() {
  local address_file
  address_file=$(mktemp)
  node web/serve.mjs "$1" 0 >"$address_file" &
  page_server=$!
  for _ in $(seq 1 300); do
    [ -s "$address_file" ] || ! kill -0 "$page_server" 2>/dev/null && break
    sleep 0.1
  done
  page_address=$(head -1 "$address_file")
  rm -f "$address_file"
  [ -n "$page_address" ] || { echo "the page server did not start" >&2; return 1; }
}
