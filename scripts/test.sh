#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the unit and end-to-end tests (the
# latter in a real window under Xvfb, started by the tests themselves) in a Release build and
# again under AddressSanitizer + UndefinedBehaviorSanitizer with leak checking, then a minute
# of coverage-guided fuzzing of the handlers and cycle against the reference model.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test fuzz
cmake --workflow --preset ci
cmake --workflow --preset sanitize
scripts/fuzz.sh 60
