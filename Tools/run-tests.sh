#!/usr/bin/env bash
# Builds and runs every test: the unit and integration tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a short bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset test
cmake --build --preset test
ctest --preset test
cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz
