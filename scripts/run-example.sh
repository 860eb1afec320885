#!/usr/bin/env bash
# Everything on a fresh machine: install what is missing, build, then make the
# plots of the slab example (examples/slab) in out/example/ and draw each of
# them as an SVG picture beside it.
#
# slabgen writes two job folders, because "contour boundaries only" is a
# setting, not a job option:
#   out/example/          MAKEPLOT.JOB with every plot kind, and PLOTPROP.PPS,
#                         the desktop settings file (DRAM): filled contours
#   out/example/borders/  MAKEPLOT.JOB with two contour plots, and DECK.PPS, the
#                         settings file of component DECKE1 (boundaries only),
#                         which plotgen prefers to the desktop file when it is
#                         run in that folder
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
root=$(pwd)
out=$root/out/example
component=DECKE1

rm -rf "$out"
"$root/build/examples/slab/slabgen" "$out" "$component"

# plotgen reads $TEMP/MAKEPLOT.JOB, the component file in the current folder
# or else $DRAM/PLOTPROP.PPS, and writes the plot files into the current folder.
run_plotgen() {
  (cd "$1" && TEMP="$1" DRAM="$out" VORKAGUI_COMPONENT="$component" \
    VORKAGUI_PROJECT="Buerohaus" "$root/build/plotgen/plotgen" "$component")
}
run_plotgen "$out"
run_plotgen "$out/borders"

mapfile -t plots < <(find "$out" -name '*.PLT' | sort)
plotsvg=$root/build/viewer/plotsvg
if [ -x "$plotsvg" ]; then
  for plot in "${plots[@]}"; do
    "$plotsvg" "$plot" "${plot%.PLT}.svg"
  done
else
  echo "note: plotsvg is not built yet, so the plots are not drawn as SVG"
fi

echo
echo "plot files written to $out:"
for plot in "${plots[@]}"; do
  svg=${plot%.PLT}.svg
  if [ -f "$svg" ]; then echo "  ${plot#"$out"/}  ->  ${svg#"$out"/}"; else echo "  ${plot#"$out"/}"; fi
done
[ ${#plots[@]} -gt 0 ] || echo "  (none)"
