#!/usr/bin/env bash
# The lint gate: fails on any formatting difference (clang-format) or any clang-tidy warning
# in the project's own sources, those only the cross builds compile (app/windows, app/web) among
# them: they are read with the Windows and browser builds' compile commands, so lint builds
# those too (scripts/build-windows.sh, scripts/build-web.sh; seconds once built).
# Usage: scripts/lint.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test lint windows web
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
echo "lint: clang-format: ${#sources[@]} files formatted"

# compile_commands.json of a configure that includes the tests, benchmarks and render tools; the
# fuzz target is left out, it only configures under clang with libFuzzer; the other systems'
# desktop edges are read below.
cmake --preset lint >/dev/null
# The headers the build generates (native Wayland's protocols), which the sources include.
cmake --build build/lint --target vexlo_wayland_protocols >/dev/null
mapfile -t units < <(git ls-files '*.cpp' | grep -v -e '^tests/fuzz/' -e '^app/windows/' -e '^app/web/')
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build/lint --quiet
echo "lint: clang-tidy: ${#units[@]} files clean"

# The Windows build's own files, as clang targeting Windows with the mingw-w64 compiler's C++
# library and system headers (GCC's own intrinsics headers are left out: only GCC reads them).
scripts/build-windows.sh >/dev/null 2>&1 || { echo "lint: scripts/build-windows.sh fails" >&2; exit 1; }
mapfile -t windows_units < <(git ls-files 'app/windows/*.cpp')
# The compiler of the first unit's compile command.
windows_compiler=$(grep -m1 -B1 "\"file\": \"$PWD/${windows_units[0]}\"" build/windows/program/compile_commands.json |
  sed -n 's/^ *"command": "\([^ ]*\) .*/\1/p')
windows_args=(--extra-arg=--target=x86_64-w64-mingw32)
while read -r folder; do
  folder=$(realpath "$folder")
  [[ "$folder" == /usr/lib/gcc/*/include || "$folder" == /usr/lib/gcc/*/include-fixed ]] && continue
  windows_args+=("--extra-arg=-isystem$folder")
done < <("$windows_compiler" -E -x c++ - -v </dev/null 2>&1 | sed -n '/#include <...> search starts here:/,/End of search list./p' | grep '^ ')
clang-tidy -p build/windows/program --quiet "${windows_args[@]}" "${windows_units[@]}"
echo "lint: clang-tidy: ${#windows_units[@]} files of the Windows build clean"

# The browser build's own files, with what emcc adds when it runs clang: the target, its
# sysroot, its defines and include folders (em++ -v shows the command).
scripts/build-web.sh >/dev/null 2>&1 || { echo "lint: scripts/build-web.sh fails" >&2; exit 1; }
probe=$(mktemp --suffix=.o)
trap 'rm -f "$probe"' EXIT
read -ra emcc_words < <(em++ -v -c -x c++ /dev/null -o "$probe" 2>&1 | grep -m1 -e ' -target wasm32')
web_args=()
for ((i = 1; i < ${#emcc_words[@]}; ++i)); do
  case "${emcc_words[i]}" in
    -target | -Xclang) web_args+=("--extra-arg=${emcc_words[i]}" "--extra-arg=${emcc_words[i + 1]}"); ((++i)) ;;
    -D* | --sysroot=*) web_args+=("--extra-arg=${emcc_words[i]}") ;;
  esac
done
mapfile -t web_units < <(git ls-files 'app/web/*.cpp')
clang-tidy -p build/web/program --quiet "${web_args[@]}" "${web_units[@]}"
echo "lint: clang-tidy: ${#web_units[@]} files of the browser build clean"
