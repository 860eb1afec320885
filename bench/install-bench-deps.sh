#!/usr/bin/env bash
# What the benchmarks need beyond the build: Google Benchmark (already a build
# dependency) and Debian's matplotlib for the comparison. Not part of the tests.
set -euo pipefail
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then SUDO=sudo; else SUDO=; fi
$SUDO apt-get update -qq || true
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq libbenchmark-dev python3-matplotlib
