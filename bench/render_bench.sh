#!/usr/bin/env bash
# How long a large plot takes to draw and to open: the contour plot of a
# random N x N slab mesh (2 N^2 triangles, some 74 000 regions at N = 316)
# converted by plotconv to PDF, SVG and PNG, then the PDF rendered with
# pdftoppm at 60 dpi and the SVG with rsvg-convert, as a viewer would.
#
#   bench/render_bench.sh [build dir] [N]      (N default 316: 200 k triangles)
#
# Each step is timed once (wall clock, /usr/bin/time); a step that runs past
# BENCH_TIMEOUT seconds (default 300) is stopped and shown as such. Needs
# numpy (bench/install-bench-deps.sh), poppler-utils and librsvg2-bin.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
n="${2:-316}"
limit="${BENCH_TIMEOUT:-300}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$here/slab_mesh.py" job random "$n" "$work" >/dev/null
(cd "$work" && env TEMP="$work" DRAM="$work" HOME= "$build/plotgen/plotgen" Bench >/dev/null)
echo "plot: $(grep -c '^-area' "$work/PLAN1.PLT") regions, $(($(stat -c %s "$work/PLAN1.PLT") / 1000000)) MB"

timed() {  # label command...: prints the label, the seconds (or "stopped") and the peak memory
  local label=$1
  shift
  if timeout "$limit" /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>&1; then
    read -r seconds kb <"$work/time.txt"
    printf "%-28s %8s s %8d MB\n" "$label" "$seconds" "$((kb / 1024))"
  else
    printf "%-28s %8s\n" "$label" "stopped or failed (limit ${limit} s)"
  fi
}

timed "plotconv to PDF" "$build/viewer/plotconv" "$work/PLAN1.PLT" "$work/plan.pdf"
timed "pdftoppm -r 60" pdftoppm -r 60 -png "$work/plan.pdf" "$work/pdf"
timed "plotconv to SVG" "$build/viewer/plotconv" "$work/PLAN1.PLT" "$work/plan.svg"
timed "rsvg-convert" rsvg-convert -o "$work/svg.png" "$work/plan.svg"
timed "plotconv to PNG (150 dpi)" "$build/viewer/plotconv" "$work/PLAN1.PLT" "$work/plan.png"
echo "PDF $(($(stat -c %s "$work/plan.pdf") / 1000)) kB"
