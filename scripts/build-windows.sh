#!/usr/bin/env bash
# Cross-builds the programs for 64-bit Windows with MinGW-w64 (CMakePresets.json
# preset "windows": static runtime, no DLLs to ship) into build-windows/ and
# packs dist/q5plot-windows-x64.zip: the programs, LIESMICH.txt and
# README.txt, and the basic example in example/. Text files in the zip have
# CRLF line ends, as Windows programs of the system write them. Beside it
# dist/q5plot-windows-x64.msi, the installer of the same files
# (packaging/windows/q5plot.wxs, built with wixl of msitools).
#
#   [JOBS=n] scripts/build-windows.sh
#
# Installs MinGW-w64, Wine, zip, msitools and faketime where missing
# (scripts/install-deps.sh --windows). scripts/test-windows.sh builds the
# tests and runs them under Wine, and installs and removes the package.
#
# The same sources give the same zip and installer: every file is dated to
# the last commit (SOURCE_DATE_EPOCH overrides it), the installer's codes
# are derived from the version and the files, and wixl, which dates the
# package by the clock, runs under faketime at that date.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}  # parallel builds (and tests)
scripts/install-deps.sh --windows

# Q5_TESTS=OFF explicitly: scripts/test-windows.sh turns the tests on in the same folder.
cmake --preset windows -DQ5_TESTS=OFF >/dev/null
programs=(plotgen plotprops plotconv plotsvg prefixcat spawnstub)
cmake --build --preset windows -j "$jobs" --target "${programs[@]}"

stage=build-windows/dist/q5plot
# The date of everything packed; strip dates the programs' headers by it too.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1767225600)}
export SOURCE_DATE_EPOCH=$epoch
rm -rf "$stage"
mkdir -p "$stage/example" dist
for p in "${programs[@]}"; do
  exe=$(find build-windows -name "$p.exe" -not -path '*/dist/*' -not -path '*/wineprefix/*' | head -n 1)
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
find "$stage" -exec touch -d "@$epoch" {} +

zip_file=$PWD/dist/q5plot-windows-x64.zip
rm -f "$zip_file"
(cd "$stage" && find . -mindepth 1 | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$zip_file")
echo "wrote dist/q5plot-windows-x64.zip"
unzip -l "$zip_file"

# The installer. Its upgrade code is fixed in the .wxs; the product code
# follows the version (a new version replaces the old one, see MajorUpgrade
# there), the package code the files themselves.
version=$(sed -n 's/^project(q5plot VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' packaging/windows/q5plot.wxs)
files_hash=$(cd "$stage" && find . -type f | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -c1-64)
code() { python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' "$upgrade_code" "$1"; }
product_code=$(code "product $version")
package_code=$(code "package $files_hash")
msi_file=dist/q5plot-windows-x64.msi
rm -f "$msi_file"
# The clock starts at the date and all but stands still while wixl runs.
TZ=UTC faketime -f "@$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S') x0.000001" \
  wixl -a x64 -D Version="$version" -D SourceDir="$stage" -D ProductCode="$product_code" \
  -D PackageCode="$package_code" -D IconFile=build-windows/windows-resources/plotprops.ico \
  -o "$msi_file" packaging/windows/q5plot.wxs
# wixl makes up a package code of its own; the summary takes ours.
msibuild "$msi_file" -s "Q5-Plotsystem $version" "Q5-Plotsystem" "x64;1031" "{$package_code}"
echo "wrote $msi_file (product code {$product_code})"
