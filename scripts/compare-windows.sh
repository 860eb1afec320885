#!/usr/bin/env bash
# Makes the slab example's plots with the Linux build and with the Windows
# build under Wine and compares them: apart from the line ends (CR LF on
# Windows) every plot and every message must be the same.
#
#   scripts/compare-windows.sh
#
# Needs build/ (scripts/build.sh) and build-windows/ (scripts/build-windows.sh).
# Wine sets TEMP to its own folder whatever the Linux environment says, so the
# Windows run finds its job file in the Wine prefix's temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=$root/build-windows/compare
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$root/build-windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1 || true
wine_temp=$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')
wine_temp_unix=$(winepath -u "$wine_temp" 2>/dev/null)

"$root/build/examples/slab/slabgen" "$work/linux" DECKE1 >/dev/null
"$root/build/examples/slab/slabgen" "$work/windows" DECKE1 >/dev/null
status=0
for sub in "" /borders; do
  (cd "$work/linux$sub" && TEMP="$work/linux$sub" DRAM="$work/linux" HOME= VORKAGUI_COMPONENT=DECKE1 \
     VORKAGUI_PROJECT=Buerohaus "$root/build/plotgen/plotgen" DECKE1 >"$work/linux$sub.out")
  mkdir -p "$wine_temp_unix"
  cp "$work/windows$sub/MAKEPLOT.JOB" "$wine_temp_unix/MAKEPLOT.JOB"
  (cd "$work/windows$sub" && DRAM="$(winepath -w "$work/windows")" VORKAGUI_COMPONENT=DECKE1 \
     VORKAGUI_PROJECT=Buerohaus wine "$root/build-windows/plotgen/plotgen.exe" DECKE1 >"$work/windows$sub.out")
  rm -f "$wine_temp_unix/MAKEPLOT.JOB"
  tr -d '\r' <"$work/windows$sub.out" | cmp -s - "$work/linux$sub.out" || { echo "messages differ in run '$sub'"; status=1; }
  for plot in "$work/linux$sub"/*.PLT; do
    name=$(basename "$plot")
    win=$work/windows$sub/$name
    if [ ! -f "$win" ]; then
      echo "missing on Windows: ${sub#/}${sub:+/}$name"; status=1
    elif ! grep -q $'\r$' "$win" || ! tr -d '\r' <"$win" | cmp -s - "$plot"; then
      echo "differs: ${sub#/}${sub:+/}$name"; status=1
    else
      echo "same apart from CR LF: ${sub#/}${sub:+/}$name"
    fi
  done
done
exit $status
