#!/bin/bash
# The binding layer's benchmarks in the release player (BindingBenchmark.dll on the test
# bundle): NSLocale.LocaleIdentifier against an internal call with an equal text (goal: at most
# 2x), and a frame of the NativeViews scene with its alert and spinning overlay against one
# without native views (goal: at most 1.15x). Run from build/release/.
# Usage: ../../Benchmarks/Bindings/run-binding-benchmark.sh
set -euo pipefail
./QuarnPlayer --headless --data TestData --run-tests BindingBenchmark.dll 2>/dev/null \
  | grep -E '^(LocaleIdentifier|internal call|ratio|frame|\[FAIL\]|[0-9]+ passed)' || true
