#!/usr/bin/env bash
# Installs what is missing, builds a Release with the tests and runs every test: unit tests and
# end-to-end tests in a real window under Xvfb (started by the tests themselves).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test
cmake --workflow --preset ci
