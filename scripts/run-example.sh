#!/usr/bin/env bash
# The slab example on a fresh machine: install what is missing, build
# plotgen, plotconv and slabgen, then make the plots of the slab example
# (examples/slab) in out/example/ and draw each of them as an SVG picture, a
# PDF page and a DXF drawing beside it.
#
# --no-build takes the three programs as they are in BUILD_DIR and installs
# and builds nothing: the test of the README's commands makes the example so
# with the programs of the build under test.
#
# Only what the example needs is installed (a compiler, make, CMake) and
# built, into build-example/ (BUILD_DIR chooses another folder) with the tests
# and benchmarks off. A folder that is configured already, a developer's
# build/ with its tests, keeps its own configuration; only the three programs
# are built in it. The console shows one line per step; what each step
# printed (the package manager's and the compiler's output among it) is in
# out/run-example.log.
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
build=1
case ${1-} in
  "") ;;
  --no-build) build=0 ;;
  *) echo "usage: $0 [--no-build]" >&2; exit 2 ;;
esac
root=$(pwd)
build_dir=${BUILD_DIR:-build-example}
case $build_dir in /*) ;; *) build_dir=$root/$build_dir ;; esac
out=$root/out/example
log=$root/out/run-example.log
component=DECKE1

mkdir -p "$root/out"
: >"$log"
echo "the output of each step goes to ${log#"$root"/}"

# step [--show] TEXT COMMAND...: runs the command with its output in the log
# and one line on the console; --show also puts what the command printed on
# the console (plotgen's messages about faulty jobs). A failed step shows the
# end of its output and ends the script.
step() {
  local show=0
  if [ "$1" = --show ]; then show=1; shift; fi
  local what=$1
  shift
  printf '%s ... ' "$what"
  echo "== $what" >>"$log"
  local start=$SECONDS status=0 output
  output=$("$@" 2>&1) || status=$?
  [ -z "$output" ] || printf '%s\n' "$output" >>"$log"
  if [ $status -ne 0 ]; then
    echo "failed (exit code $status); the end of its output:"
    printf '%s\n' "$output" | tail -n 20 | sed 's/^/  /'
    exit 1
  fi
  echo "ok ($((SECONDS - start)) s)"
  if [ $show -eq 1 ] && [ -n "$output" ]; then printf '%s\n' "$output" | sed 's/^/  /'; fi
}

configure() {
  if [ -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir"
  else
    cmake -S . -B "$build_dir" -DQ5_TESTS=OFF -DQ5_BENCH=OFF
  fi
}

write_jobs() {
  rm -rf "$out"
  "$build_dir/examples/slab/slabgen" "$out" "$component"
}

# plotgen reads $TEMP/MAKEPLOT.JOB, the component file in the current folder
# or else $DRAM/PLOTPROP.PPS, and writes the plot files into the current folder.
run_plotgen() {
  (cd "$1" && TEMP="$1" DRAM="$out" VORKAGUI_COMPONENT="$component" \
    VORKAGUI_PROJECT="Buerohaus" "$build_dir/plotgen/plotgen" "$component")
}

# Every plot as an SVG picture, a PDF page and a DXF drawing.
draw_plots() {
  local plot format
  for plot in "${plots[@]}"; do
    for format in svg pdf dxf; do
      "$build_dir/viewer/plotconv" "$plot" "${plot%.PLT}.$format"
    done
  done
}

if [ $build -eq 1 ]; then
  step "installing the packages (cmake, g++, make, cairo, fonts)" scripts/install-deps.sh --example
  step "configuring ${build_dir#"$root"/}" configure
  step "building plotgen, plotconv and slabgen" \
    cmake --build "$build_dir" -j "$(nproc)" --target plotgen plotconv slabgen
fi
step "writing the job files (slabgen)" write_jobs
step --show "plotgen in out/example" run_plotgen "$out"
step --show "plotgen in out/example/borders" run_plotgen "$out/borders"
mapfile -t plots < <(find "$out" -name '*.PLT' | sort)
step "drawing ${#plots[@]} plots as SVG, PDF and DXF (plotconv)" draw_plots

echo
echo "plot files written to $out:"
for plot in "${plots[@]}"; do
  name=${plot#"$out"/}
  echo "  $name  ->  ${name%.PLT}.svg, ${name%.PLT}.pdf, ${name%.PLT}.dxf"
done
[ ${#plots[@]} -gt 0 ] || echo "  (none)"
