#!/usr/bin/env bash
# Builds and runs every test: one sanitized build (AddressSanitizer and
# UndefinedBehaviorSanitizer) holds the unit and integration tests and the fuzz targets, and
# fails when it prints a warning; the tests run first, then each fuzz target for a short
# bounded time. Prints each stage's time and, at the end, where the build time went
# (Tools/build-cost.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source Tools/stages.sh
stage configure cmake --preset test
# The build prints no warning (the compilers', the linker's, the generators'): each is a fault
# mended or a false report silenced at its place with the reason, so one that appears fails
# the run. A fresh build (CI) compiles everything; a local rebuild checks what it recompiled.
build_without_warnings() {
  local log=build/test/build-output.log
  mkdir -p build/test
  cmake --build --preset test 2>&1 | tee "$log"
  if grep -q "warning:" "$log"; then
    echo "run-tests: the build printed warnings (a build must print none):"
    grep "warning:" "$log" | sort -u
    return 1
  fi
}
stage "test build" build_without_warnings
# The presets run four tests and two fuzz targets at once, which keeps two cores busy; a
# machine with more cores runs one per core, up to eight (each sanitized player or fuzz
# target can take a gigabyte or two).
cores=$(nproc)
clamp() { local n=$1 low=$2; [ "$n" -gt 8 ] && n=8; [ "$n" -lt "$low" ] && n=$low; echo "$n"; }
stage tests ctest --preset test -j "$(clamp "$cores" 4)"
stage "fuzz runs" ctest --preset fuzz -j "$(clamp "$cores" 2)"
Tools/build-cost.sh build/test
stage_summary
