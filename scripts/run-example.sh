#!/usr/bin/env bash
# Everything on a fresh machine: install what is missing, build, then run
# plotgen on the bundled example job file and list the plot files written.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
out=$(pwd)/out/example
rm -rf "$out"
mkdir -p "$out"
cp examples/basic/MAKEPLOT.JOB examples/basic/PLOTPROP.PPS "$out"/
(cd "$out" && TEMP="$out" DRAM="$out" VORKAGUI_COMPONENT=DECKE1 "$OLDPWD/build/plotgen/plotgen" DECKE1)
echo
echo "plot files written to $out:"
ls -1 "$out" | grep -v -e '^MAKEPLOT.JOB$' -e '^PLOTPROP.PPS$' || echo "  (none)"
