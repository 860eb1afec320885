#!/usr/bin/env bash
# Cross-builds the programs for 64-bit Windows with MinGW-w64 (CMakePresets.json
# preset "windows": static runtime, no DLLs to ship) into build-windows/ and
# packs dist/q5plot-windows-x64.zip: the programs, LIESMICH.txt and
# README.txt, and the basic example in example/. Text files in the zip have
# CRLF line ends, as Windows programs of the system write them.
#
#   scripts/build-windows.sh
#
# Installs MinGW-w64, Wine and zip where missing (scripts/install-deps.sh
# --windows). scripts/test-windows.sh builds the tests and runs them under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows

# Q5_TESTS=OFF explicitly: scripts/test-windows.sh turns the tests on in the same folder.
cmake --preset windows -DQ5_TESTS=OFF >/dev/null
programs=(plotgen plotprops plotconv plotsvg prefixcat spawnstub)
cmake --build --preset windows -j "$(nproc)" --target "${programs[@]}"

stage=build-windows/dist/q5plot
rm -rf "$stage"
mkdir -p "$stage/example" dist
for p in "${programs[@]}"; do
  exe=$(find build-windows -name "$p.exe" -not -path '*/dist/*' | head -n 1)
  [ -n "$exe" ] || { echo "build-windows.sh: $p.exe was not built" >&2; exit 1; }
  x86_64-w64-mingw32-strip -o "$stage/$p.exe" "$exe"
done
# Already CP850; only the line ends change.
to_crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
to_crlf packaging/windows/LIESMICH.txt "$stage/LIESMICH.txt"
to_crlf packaging/windows/README.txt "$stage/README.txt"
for f in examples/basic/*; do
  to_crlf "$f" "$stage/example/$(basename "$f")"
done

zip_file=$PWD/dist/q5plot-windows-x64.zip
rm -f "$zip_file"
(cd "$stage" && TZ=UTC zip -q -X -r "$zip_file" .)
echo "wrote dist/q5plot-windows-x64.zip"
unzip -l "$zip_file"
