#!/usr/bin/env bash
# Where a finished build's time went, from its Ninja log: wall time, the summed time of all
# steps (about the CPU time, since every step is one single-threaded compiler or linker), the
# ten slowest steps, and the share of test code, engine code, links and other steps
# (generated code, managed assemblies, the bundle).
#
#   Tools/build-cost.sh [build folder ...]     (default: build/test)
#
# The log keeps the latest run of every output; its times count from the start of the Ninja
# run that made it, so the wall time is exact for a build done in one run (a fresh build or CI).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -eq 0 ]; then set -- build/test; fi

for dir in "$@"; do
  log="$dir/.ninja_log"
  if [ ! -f "$log" ]; then
    echo "build-cost: $dir: no Ninja log" >&2
    continue
  fi
  awk -F'\t' -v dir="$dir" '
    # Kind of a step from its output path.
    function kind(out) {
      if (out ~ /\.(o|obj|gch|pch)$/) {
        if (out ~ /(^|\/)(Tests|Fuzz|Benchmarks)\// || out ~ /quarn_test_pch/) return "test"
        return "engine"
      }
      if (out ~ /\.a$/) return "archive"
      if (out ~ /\.(dll|exe|mdb|h|cpp|json|txt|stamp)$/ || out ~ /\/Data\// || out ~ /^Data\//) return "other"
      return "link"
    }
    /^#/ { next }
    NF >= 5 { last[$4] = $1 "\t" $2 "\t" $5 }
    END {
      # Several outputs of one step share its start, end and command hash: count it once.
      n = 0
      for (out in last) {
        split(last[out], f, "\t")
        key = last[out]
        if (key in seen) continue
        seen[key] = 1
        start = f[1] + 0; end = f[2] + 0
        if (n == 0 || start < first) first = start
        if (n == 0 || end > final) final = end
        d = (end - start) / 1000.0
        total += d
        k = kind(out)
        bykind[k] += d
        count[k]++
        dur[n] = d; name[n] = out
        n++
      }
      if (n == 0) { printf "build-cost: %s: empty Ninja log\n", dir; exit }
      printf "build-cost %s: wall %.0f s, steps %.0f s (summed step time, about the CPU time) over %d steps\n",
             dir, (final - first) / 1000.0, total, n
      split("test engine link archive other", order, " ")
      line = "  share:"
      for (i = 1; i <= 5; i++) {
        k = order[i]
        if (!(k in bykind)) continue
        label = (k == "test") ? "test compile" : (k == "engine") ? "engine compile" : (k == "link") ? "links" : (k == "archive") ? "archives" : "other"
        line = line sprintf("  %s %.0f s (%.0f%%, %d)", label, bykind[k], 100 * bykind[k] / (total > 0 ? total : 1), count[k])
      }
      print line
      # The ten slowest steps (selection, so no sort program is needed).
      print "  slowest steps:"
      for (r = 0; r < 10 && r < n; r++) {
        best = -1
        for (i = 0; i < n; i++) if (!(i in taken) && (best < 0 || dur[i] > dur[best])) best = i
        taken[best] = 1
        printf "  %7.1f s  %s\n", dur[best], name[best]
      }
    }' "$log"
done
