#!/usr/bin/env bash
# Whole-process benchmark of plotgen's contour plot against matplotlib's
# triangle contourer on the same slab meshes.
#
#   bench/run_bench.sh [build dir] [sizes...]     (sizes: cells per side)
#
# For each field and size N it writes a contour job of about 2 N^2 triangles,
# runs plotgen under /usr/bin/time -v with the fast engine once per thread
# count (and with the literal one up to N = 100), checks all plots are the
# same bytes, and times matplotlib's tricontourf of the eleven bands in memory
# (not for zones, a kind-1 job of pieces that has no counterpart there).
# Each time is the best of BENCH_REPEAT runs (default 3): the machine is
# shared, and the least disturbed run is the one that measures the code.
# BENCH_FIELDS picks fields (default "smooth islands columns random zones"),
# BENCH_THREADS the values of Q5_THREADS (default "1 2").
# "ratio" is plotgen's time over matplotlib's.
# Needs Debian's python3-matplotlib (bench/install-bench-deps.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
shift || true
sizes=("${@:-100 316 1000}")
repeat="${BENCH_REPEAT:-3}"
fields="${BENCH_FIELDS:-smooth islands columns random zones}"
threads="${BENCH_THREADS:-1 2}"
plotgen="$build/plotgen/plotgen"
python=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run_plotgen() {  # dir engine runs threads -> "seconds peak_kB", the best of `runs`
  local best="" i
  for ((i = 0; i < $3; ++i)); do
    local one
    one="$(cd "$1" && rm -f PLAN1.PLT &&
      env TEMP="$1" DRAM="$1" HOME= Q5_CONTOUR_ENGINE="$2" Q5_THREADS="$4" \
        /usr/bin/time -v "$plotgen" Bench >/dev/null 2>time.txt &&
      awk -F': ' '/Elapsed/ {split($2, t, ":"); s = t[1] * 60 + t[2]}
                  /Maximum resident/ {m = $2} END {printf "%.2f %d\n", s, m}' time.txt)"
    if [ -z "$best" ] || awk -v a="${one%% *}" -v b="${best%% *}" 'BEGIN {exit !(a < b)}'; then
      best="$one"
    fi
  done
  echo "$best"
}

printf "%-8s %9s %7s %10s %10s %8s %8s %6s %10s\n" field triangles threads "plotgen s" \
  "plotgen MB" "mpl s" "mpl MB" ratio literal
for field in $fields; do
  for n in ${sizes[@]}; do
    dir="$work/$field-$n"
    mkdir -p "$dir"
    triangles="$("$python" "$here/slab_mesh.py" job "$field" "$n" "$dir")"
    mpl_s="-"
    mpl_mb="-"
    if [ "$field" != zones ]; then
      mpl_s=""
      for ((i = 0; i < repeat; ++i)); do
        mpl_out="$(/usr/bin/time -v "$python" "$here/slab_mesh.py" matplotlib "$field" "$n" 2>"$dir/mpl.txt")"
        if [ -z "$mpl_s" ] || awk -v a="${mpl_out%% *}" -v b="$mpl_s" 'BEGIN {exit !(a < b)}'; then
          mpl_s="${mpl_out%% *}"
        fi
      done
      mpl_mb="$(awk -F': ' '/Maximum resident/ {print int($2 / 1024)}' "$dir/mpl.txt")"
    fi
    literal="-"
    if [ "$n" -le 100 ]; then
      read -r lit_s _ < <(run_plotgen "$dir" literal 1 1)
      cp "$dir/PLAN1.PLT" "$dir/literal.plt"
      literal="${lit_s}s"
    fi
    for t in $threads; do
      read -r fast_s fast_kb < <(run_plotgen "$dir" fast "$repeat" "$t")
      same=""
      if [ -e "$dir/reference.plt" ]; then
        cmp -s "$dir/PLAN1.PLT" "$dir/reference.plt" || same=" DIFFERENT"
      else
        cp "$dir/PLAN1.PLT" "$dir/reference.plt"
        if [ -e "$dir/literal.plt" ]; then
          cmp -s "$dir/literal.plt" "$dir/reference.plt" && literal="$literal same" || literal="DIFFERENT"
        fi
      fi
      ratio="-"
      [ "$mpl_s" != "-" ] && ratio="$(awk -v a="$fast_s" -v b="$mpl_s" 'BEGIN {printf "%.2f", a / b}')"
      printf "%-8s %9d %7s %10s %10d %8s %8s %6s %10s\n" "$field" "$triangles" "$t$same" "$fast_s" \
        $((fast_kb / 1024)) "$mpl_s" "$mpl_mb" "$ratio" "$literal"
    done
    rm -rf "$dir"
  done
done
