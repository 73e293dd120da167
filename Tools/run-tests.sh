#!/usr/bin/env bash
# Builds and runs every test: one sanitized build (AddressSanitizer and
# UndefinedBehaviorSanitizer) holds the unit and integration tests and the fuzz targets; the
# tests run first, then each fuzz target for a short bounded time. Prints each
# stage's time and, at the end, where the build time went (Tools/build-cost.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source Tools/stages.sh
stage configure cmake --preset test
stage "test build" cmake --build --preset test
stage tests ctest --preset test
stage "fuzz runs" ctest --preset fuzz
Tools/build-cost.sh build/test
stage_summary
