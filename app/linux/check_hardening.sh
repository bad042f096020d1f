#!/usr/bin/env bash
# Reads an executable's ELF headers and checks it was built hardened: PIE, full RELRO
# (GNU_RELRO with BIND_NOW), stack protector and fortified libc calls.
# Usage: app/linux/check_hardening.sh EXECUTABLE   (exit status 1 naming what is missing)
set -euo pipefail
exe=$1
fail=0
missing() { echo "check_hardening: $exe: $*" >&2; fail=1; }

readelf -h "$exe" | grep -Eq 'Type:[[:space:]]+DYN' || missing "not a position-independent executable"
readelf -lW "$exe" | grep -q 'GNU_RELRO' || missing "no GNU_RELRO segment"
readelf -dW "$exe" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || missing "not linked with -z now (partial RELRO only)"
symbols=$(readelf -sW --dyn-syms "$exe")
grep -q '__stack_chk_fail' <<<"$symbols" || missing "no stack protector (__stack_chk_fail not used)"
grep -Eq '__[a-z0-9_]+_chk@' <<<"$symbols" || missing "no fortified libc call (_FORTIFY_SOURCE not in effect)"
[ $fail -eq 0 ] && echo "check_hardening: $exe: PIE, full RELRO, stack protector, fortify"
exit $fail
