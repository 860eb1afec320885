#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, where missing,
# and any further packages named as arguments (scripts/fuzz.sh names clang).
#
#   scripts/install-deps.sh [--example | --windows] [PACKAGE...]
#
# --example: only what plotgen, plotconv and slabgen need to build (configured
# with -DQ5_TESTS=OFF -DQ5_BENCH=OFF): a compiler, make, CMake, zlib (PDF),
# cairo (PNG) and the narrow typeface of the texts (fonts-liberation, built
# into the programs). No
# GoogleTest, benchmark, FLTK, Xvfb or ImageMagick, and no recommended extras
# (scripts/run-example.sh).
# --windows: the cross build for 64-bit Windows: MinGW-w64 with its zlib
# (PDF), the typeface built into plotconv.exe, Wine to run the programs and
# tests, zip, msitools and wixl for the installer, faketime to date it,
# python3 to draw the icons (scripts/build-windows.sh; scripts/test-windows.sh
# adds googletest, the source package it builds with the cross compiler).
set -euo pipefail
if [ "${1:-}" = --example ]; then
  shift
  packages=(cmake g++ make pkg-config zlib1g-dev libcairo2-dev fonts-liberation "$@")
  apt_options=(--no-install-recommends)
elif [ "${1:-}" = --windows ]; then
  shift
  packages=(cmake make g++-mingw-w64-x86-64 libz-mingw-w64-dev fonts-liberation wine wine64 zip msitools wixl faketime python3 "$@")
  apt_options=(--no-install-recommends)
else
  packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev libpng-dev librsvg2-bin
            libfltk1.3-dev xvfb xdotool imagemagick pkg-config zlib1g-dev libcairo2-dev fonts-liberation
            qpdf poppler-utils python3-ezdxf librecad "$@")
  apt_options=()
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${apt_options[@]}" "${missing[@]}"
fi
