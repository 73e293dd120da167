#!/bin/bash
# NSLocale.LocaleIdentifier against an internal call with an equal text, in the release player
# (BindingBenchmark.dll). Run from build/release/.
# Usage: ../../Benchmarks/Bindings/run-binding-benchmark.sh
set -euo pipefail
./QuarnPlayer --headless --run-tests BindingBenchmark.dll 2>/dev/null \
  | grep -E '^(LocaleIdentifier|internal call|ratio|\[FAIL\])' || true
