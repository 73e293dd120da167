#!/bin/bash
# The binding layer's benchmarks in the release player (BindingBenchmark.dll on the test
# bundle): NSLocale.LocaleIdentifier against an internal call with an equal text (goal: at most
# 2x); a frame with the alert and spinning overlay against one without native views (goal: at
# most 1.15x), over the test level's frame at the game's screen size, and beside it over the
# nearly empty NativeViews scene. Run from build/release/.
# Usage: ../../Benchmarks/Bindings/run-binding-benchmark.sh
set -euo pipefail
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
show='^(LocaleIdentifier|internal call|ratio|frame|test level|\[FAIL\]|[0-9]+ passed)'
./QuarnPlayer --headless --data TestData --run-tests BindingBenchmark.dll 2>/dev/null | grep -E "$show" || true
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
XDG_DATA_HOME="$home" QUARN_TEST_CLASS=NativeViewsOverTheTestLevelBenchmark ./QuarnPlayer --headless --data TestData --screen 640x1136 \
  --run-tests BindingBenchmark.dll 2>/dev/null | grep -E "$show" || true
