#!/usr/bin/env bash
# Fuzzes every reader of outside input with the libFuzzer harnesses of fuzz/.
#
#   scripts/fuzz.sh [SECONDS] [HARNESS-REGEX]
#
# Builds the harnesses with clang, AddressSanitizer and UBSan into build-fuzz/
# (BUILD_DIR chooses another folder), then runs each one for SECONDS (default
# 600), one after the other at low priority, growing its corpus in
# build-fuzz/fuzz/corpus/. Prints the executions per harness at the end; the
# whole output is in build-fuzz/fuzz/fuzz.log. An input that crashed, hung or
# leaked is left in build-fuzz/fuzz/artifacts/: replay it with
# `build-fuzz/fuzz/HARNESS FILE`.
# The same harnesses run for a few seconds each with `ctest -L fuzz` in that
# build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
pattern=${2:-.}
build_dir=${BUILD_DIR:-build-fuzz}

# The build's packages and the fuzzing toolchain: clang and its runtime
# (libFuzzer, sanitizers).
scripts/install-deps.sh clang libclang-rt-14-dev

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DQ5_FUZZ=ON -DQ5_FUZZ_SECONDS="$seconds" >/dev/null
targets=$(sed -n 's/^q5_fuzz_target(\([a-z_]*\) .*/\1/p' fuzz/CMakeLists.txt | grep -E "$pattern")
# shellcheck disable=SC2086
cmake --build "$build_dir" -j 2 --target $targets

log=$build_dir/fuzz/fuzz.log
: >"$log"
status=0
for t in $targets; do
  echo "== $t: $seconds s" | tee -a "$log"
  nice ctest --test-dir "$build_dir" -L fuzz -R "^${t}_short\$" -V >>"$log" 2>&1 || status=1
  runs=$(sed -n "/^== $t:/,\$p" "$log" | grep -o 'stat::number_of_executed_units: [0-9]*' | tail -1 | awk '{print $2}')
  echo "   executions: ${runs:-?}"
done
ls "$build_dir"/fuzz/artifacts/ 2>/dev/null | sed 's/^/   artifact: /'
# What went wrong, where only this output is kept (CI).
if [ $status -ne 0 ]; then
  grep -E 'ERROR:|runtime error:|SUMMARY:|Test unit written|Failed|Timeout' "$log" | head -40 || true
fi
exit $status
