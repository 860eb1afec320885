#!/usr/bin/env bash
# Cross-builds the programs and their tests for 64-bit Windows (MinGW-w64,
# CMakePresets.json preset "windows", into build-windows/) and runs the test
# suite under Wine, then the windows (scripts/test-windows-gui.sh) and the
# installer (scripts/test-windows-installer.sh).
#
#   [JOBS=n] scripts/test-windows.sh [CTEST-ARGUMENT...]     e.g. -R cp850
#
# GoogleTest is built from Debian's source package (/usr/src/googletest, or
# GTEST_SOURCE) with the cross compiler. Wine gets a prefix of its own in
# build-windows/wineprefix, set up once; no display is needed. ctest runs each
# test through CMAKE_CROSSCOMPILING_EMULATOR (Wine, set by the toolchain file).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}  # parallel builds (and tests)
scripts/install-deps.sh --windows googletest

gtest_source=${GTEST_SOURCE:-/usr/src/googletest}
source scripts/wine-env.sh
trap wine_stop EXIT

cmake --preset windows -DQ5_TESTS=ON -DQ5_GTEST_SOURCE="$gtest_source" >/dev/null
# The test programs are listed under Wine when ctest starts (PRE_TEST).
cmake --build --preset windows -j "$jobs"
# Under load Wine now and then fails to start a program (the test fails in a
# few milliseconds without output): a failed test runs once more, and only a
# second failure counts.
ctest --test-dir build-windows -j "$jobs" --output-on-failure --repeat until-pass:2 "$@"
# The windows, worked with xdotool in a Wine desktop on an Xvfb display of
# its own (skipped, saying why, where those are missing); not when only some
# tests were asked for.
[ $# -gt 0 ] || scripts/test-windows-gui.sh
# The installer of scripts/build-windows.sh installed, used and removed
# (skipped, saying why, where it was not built); likewise not for some tests.
[ $# -gt 0 ] || scripts/test-windows-installer.sh
