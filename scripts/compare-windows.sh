#!/usr/bin/env bash
# Makes the slab example's plots and those of a sweep of random jobs
# (scripts/random_jobs.py) with the Linux build and with the Windows build
# under Wine and compares them: apart from the line ends (CR LF on Windows)
# every plot and every message must be the same; the example's plots drawn as
# DXF, SVG and PDF by both builds' plotconv must be the same bytes (a PDF
# that is not must at least have the same page size, and pass qpdf --check).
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
source scripts/wine-env.sh
trap wine_stop EXIT
wine_temp=$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')
wine_temp_unix=$(winepath -u "$wine_temp" 2>/dev/null)

# Runs plotgen of both builds in $work/linux/$1 and $work/windows/$1 (the
# same job file and settings in each) and compares what they make; the rest of
# the arguments are environment settings for both runs.
status=0
compare_run() {
  local sub=$1 desktop=$2
  shift 2
  (cd "$work/linux/$sub" && env TEMP="$work/linux/$sub" DRAM="$work/linux/$desktop" HOME= "$@" \
     "$root/build/plotgen/plotgen" DECKE1 >"$work/linux/$sub.out")
  mkdir -p "$wine_temp_unix"
  cp "$work/windows/$sub/MAKEPLOT.JOB" "$wine_temp_unix/MAKEPLOT.JOB"
  (cd "$work/windows/$sub" && env DRAM="$(winepath -w "$work/windows/$desktop")" "$@" \
     wine "$root/build-windows/plotgen/plotgen.exe" DECKE1 >"$work/windows/$sub.out")
  rm -f "$wine_temp_unix/MAKEPLOT.JOB"
  tr -d '\r' <"$work/windows/$sub.out" | cmp -s - "$work/linux/$sub.out" || { echo "messages differ in $sub"; status=1; }
  local plot name win same=0
  for plot in "$work/linux/$sub"/*.PLT; do
    name=$(basename "$plot")
    win=$work/windows/$sub/$name
    if [ ! -f "$win" ]; then
      echo "missing on Windows: $sub/$name"; status=1
    elif ! grep -q $'\r$' "$win" || ! tr -d '\r' <"$win" | cmp -s - "$plot"; then
      echo "differs: $sub/$name"; status=1
    else
      same=$((same + 1))
    fi
  done
  echo "$sub: $same plots the same apart from CR LF"
}

# The slab example, filled areas and borders.
"$root/build/examples/slab/slabgen" "$work/linux/example" DECKE1 >/dev/null
"$root/build/examples/slab/slabgen" "$work/windows/example" DECKE1 >/dev/null
for sub in example example/borders; do
  compare_run "$sub" example VORKAGUI_COMPONENT=DECKE1 VORKAGUI_PROJECT=Buerohaus
done

# PDF pages alike where their bytes are not: the same page size, both
# accepted by qpdf.
pdf_pages_alike() {
  local a b
  a=$(pdfinfo "$1" 2>/dev/null | grep '^Page size:') && b=$(pdfinfo "$2" 2>/dev/null | grep '^Page size:') &&
    [ "$a" = "$b" ] && qpdf --check "$1" >/dev/null 2>&1 && qpdf --check "$2" >/dev/null 2>&1
}

# The example's plots as DXF drawings, SVG pictures and PDF pages, made by
# both builds' plotconv from the same plot files: the same bytes (all write
# LF, as the formats allow).
converted=0
for plot in "$work/linux/example"/*.PLT "$work/linux/example/borders"/*.PLT; do
  for format in dxf svg pdf; do
    out=${plot%.PLT}.$format
    # The same file name in a folder of its own: a DXF's layers carry it.
    win_dir=$(dirname "$plot")/windows-plotconv
    mkdir -p "$win_dir"
    out_win=$win_dir/$(basename "$out")
    "$root/build/viewer/plotconv" "$plot" "$out"
    wine "$root/build-windows/viewer/plotconv.exe" "$(winepath -w "$plot")" "$(winepath -w "$out_win")" \
      </dev/null >/dev/null 2>"$out.err" || { echo "plotconv.exe failed on $plot: $(cat "$out.err")"; status=1; }
    if cmp -s "$out" "$out_win"; then
      converted=$((converted + 1))
    elif [ "$format" = pdf ] && pdf_pages_alike "$out" "$out_win"; then
      echo "not the same bytes, but the same page, both clean for qpdf: $out"
    else
      echo "differs: $out"; status=1
    fi
  done
done
echo "plotconv: $converted drawings the same"

# A sweep of random jobs of every kind: meshes, values, scales and settings
# drawn from the seed, both contour modes and both contour engines.
for seed in 1 2 3 4 5 6; do
  mode=""; [ $((seed % 2)) -eq 0 ] && mode=borders
  engine=fast; [ $((seed % 3)) -eq 0 ] && engine=literal
  for side in linux windows; do
    mkdir -p "$work/$side/random$seed"
    python3 "$root/scripts/random_jobs.py" "$seed" "$work/$side/random$seed" $mode
  done
  compare_run "random$seed" "random$seed" VORKAGUI_COMPONENT=ZUFALL Q5_CONTOUR_ENGINE=$engine
done
exit $status
