#!/usr/bin/env bash
# One bench run: every bench on the ten-year book and on the double and
# quadruple books (the growth of each measure), the freeze bench under a
# virtual display, and the peak memory of "单据进出货明细" of every sale.
# The first design's one-query-per-product comparisons run on the ten-year book
# only. Each book's output goes to <out>/x<scale>-<bench>.txt.
#   bench/run-benches.sh <build dir> <out dir> [repetitions] [scales, default 1 2 4]
# Make the books first: cmake --build <build dir> --target bigbook bigbook-growth
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
reps=${3:-3}
shift $(( $# < 3 ? $# : 3 ))
scales=("$@")
[ $# -gt 0 ] || scales=(1 2 4)
mkdir -p "$out"
book() { if [ "$1" = 1 ]; then echo "$build/bigbook/big.ddb"; else echo "$build/bigbook/big-$1.ddb"; fi; }
for scale in "${scales[@]}"; do
  b=$(book "$scale")
  first=()
  [ "$scale" = 1 ] || first=(--no-first-design)
  echo "== x$scale: $b"
  "$build/bench/bench_books" "$b" "$reps" "${first[@]}" 2>&1 | grep -v propagateSizeHints | tee "$out/x$scale-books.txt"
  "$build/bench/bench_statements" "$b" "$reps" 2>&1 | tee "$out/x$scale-statements.txt"
  "$build/bench/bench_goodsreports" "$b" "$reps" 2>&1 | tee "$out/x$scale-goodsreports.txt"
  "$build/bench/bench_overview" "$b" "$reps" 2>&1 | tee "$out/x$scale-overview.txt"
  xvfb-run -a "$build/bench/bench_freeze" "$b" "$reps" 2>&1 | grep -v XDG_RUNTIME | tee "$out/x$scale-freeze.txt"
  # Peak memory of the largest report laid out, and of the goods report page's
  # list of ten years.
  for what in report page; do
    /usr/bin/time -v "$build/bench/bench_memory" "$b" "$what" 2>&1 |
      grep -E "单据|goods report page|cpu:|Maximum resident|User time|System time" |
      tee "$out/x$scale-memory-$what.txt"
  done
done
