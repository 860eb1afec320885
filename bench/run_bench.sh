#!/usr/bin/env bash
# Whole-process benchmark of plotgen's contour plot against matplotlib's
# triangle contourer on the same slab meshes.
#
#   bench/run_bench.sh [build dir] [sizes...]     (sizes: cells per side)
#
# For each field (smooth, islands, random) and size N it writes a kind-2 job
# of 2 N^2 triangles, runs plotgen under /usr/bin/time -v with the fast engine
# (and with the literal one up to N = 100), checks both plots are the same
# bytes, and times matplotlib's tricontourf of the eleven bands in memory.
# Each time is the best of BENCH_REPEAT runs (default 3): the machine is
# shared, and the least disturbed run is the one that measures the code.
# BENCH_FIELDS picks fields (default "smooth islands random").
# Needs Debian's python3-matplotlib (bench/install-bench-deps.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
shift || true
sizes=("${@:-100 316 1000}")
repeat="${BENCH_REPEAT:-3}"
fields="${BENCH_FIELDS:-smooth islands random}"
plotgen="$build/plotgen/plotgen"
python=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run_plotgen() {  # dir engine runs -> "seconds peak_kB", the best of `runs`
  local best="" i
  for ((i = 0; i < $3; ++i)); do
    local one
    one="$(cd "$1" && rm -f PLAN1.PLT &&
      env TEMP="$1" DRAM="$1" HOME= Q5_CONTOUR_ENGINE="$2" \
        /usr/bin/time -v "$plotgen" Bench >/dev/null 2>time.txt &&
      awk -F': ' '/Elapsed/ {split($2, t, ":"); s = t[1] * 60 + t[2]}
                  /Maximum resident/ {m = $2} END {printf "%.2f %d\n", s, m}' time.txt)"
    if [ -z "$best" ] || awk -v a="${one%% *}" -v b="${best%% *}" 'BEGIN {exit !(a < b)}'; then
      best="$one"
    fi
  done
  echo "$best"
}

printf "%-8s %9s %12s %12s %12s %12s %10s\n" field triangles "plotgen s" "plotgen MB" \
  "mpl s" "mpl MB" literal
for field in $fields; do
  for n in ${sizes[@]}; do
    dir="$work/$field-$n"
    mkdir -p "$dir"
    "$python" "$here/slab_mesh.py" job "$field" "$n" "$dir"
    read -r fast_s fast_kb < <(run_plotgen "$dir" fast "$repeat")
    cp "$dir/PLAN1.PLT" "$dir/fast.plt"
    literal="-"
    if [ "$n" -le 100 ]; then
      read -r lit_s _ < <(run_plotgen "$dir" literal 1)
      cmp -s "$dir/PLAN1.PLT" "$dir/fast.plt" && literal="${lit_s}s same" || literal="DIFFERENT"
    fi
    mpl_s=""
    for ((i = 0; i < repeat; ++i)); do
      mpl_out="$(/usr/bin/time -v "$python" "$here/slab_mesh.py" matplotlib "$field" "$n" 2>"$dir/mpl.txt")"
      if [ -z "$mpl_s" ] || awk -v a="${mpl_out%% *}" -v b="$mpl_s" 'BEGIN {exit !(a < b)}'; then
        mpl_s="${mpl_out%% *}"
      fi
    done
    mpl_kb="$(awk -F': ' '/Maximum resident/ {print $2}' "$dir/mpl.txt")"
    printf "%-8s %9d %12s %12d %12s %12d %10s\n" "$field" $((2 * n * n)) "$fast_s" \
      $((fast_kb / 1024)) "$mpl_s" $((mpl_kb / 1024)) "$literal"
    rm -f "$dir/MAKEPLOT.JOB"
  done
done
