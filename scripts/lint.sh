#!/usr/bin/env bash
# The lint gate: fails on any formatting difference (clang-format) or any clang-tidy warning
# in the project's own sources. Usage: scripts/lint.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test lint
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
echo "lint: clang-format: ${#sources[@]} files formatted"

# compile_commands.json of a configure that includes the tests, benchmarks and render tools; the
# fuzz target is left out, it only configures under clang with libFuzzer, and so are the other
# systems' desktop edges (app/windows, app/web), which only their cross builds compile.
cmake --preset lint >/dev/null
mapfile -t units < <(git ls-files '*.cpp' | grep -v -e '^tests/fuzz/' -e '^app/windows/' -e '^app/web/')
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build/lint --quiet
echo "lint: clang-tidy: ${#units[@]} files clean"
