#!/usr/bin/env bash
# Installs dist/q5plot-windows-x64.msi under Wine as a user would
# (msiexec /i ... /qn), makes the example's plots with the installed plotgen
# the way LIESMICH.txt says (TEMP and DRAM on the installed example folder,
# started in an empty folder), checks the Start-menu entry, then removes the
# package (msiexec /x ... /qn) and checks that the program folder, the
# Start-menu entry and the registry key are gone.
#
#   scripts/test-windows-installer.sh
#
# Run by scripts/test-windows.sh. Needs the package (scripts/build-windows.sh)
# and skips, saying so, without it (fails in CI, where CI is set). Uses the Wine prefix of the other Windows
# scripts (scripts/wine-env.sh) and leaves it as it found it.
set -euo pipefail
cd "$(dirname "$0")/.."
msi=dist/q5plot-windows-x64.msi
if [ ! -f "$msi" ]; then
  # CI builds the package first: there a missing one is a fault.
  if [ -n "${CI:-}" ]; then
    echo "test-windows-installer.sh: no $msi: scripts/build-windows.sh made none" >&2
    exit 1
  fi
  echo "test-windows-installer.sh: skipped: no $msi (scripts/build-windows.sh makes it)"
  exit 0
fi
source scripts/wine-env.sh
trap wine_stop EXIT
# Wine would copy the Start-menu entry to the host's menus as well.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe="

program_dir="$WINEPREFIX/drive_c/Program Files/Q5PLOT"
work=build-windows/installer-test
status=0
fail() { echo "test-windows-installer.sh: $*" >&2; status=1; }
# The Start-menu folder wherever Wine puts it (the user's or all users' menu).
menu_folders() { find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Q5-Plotsystem' 2>/dev/null; }

# A package left installed by an interrupted run goes first.
[ ! -d "$program_dir" ] || wine msiexec /x "$msi" /qn </dev/null >/dev/null 2>&1 || true

start=$(date +%s)
wine msiexec /i "$msi" /qn </dev/null || fail "msiexec /i failed ($?)"
for f in plotgen.exe plotprops.exe plotconv.exe plotsvg.exe prefixcat.exe spawnstub.exe \
         LIESMICH.txt README.txt example/MAKEPLOT.JOB example/PLOTPROP.PPS; do
  cmp -s "$program_dir/$f" "build-windows/dist/q5plot/$f" || fail "not installed as packed: $f"
done
link=$(menu_folders | head -n 1)/Ploteinstellungen.lnk
if [ ! -f "$link" ]; then
  fail "no Start-menu entry Q5-Plotsystem\\Ploteinstellungen"
elif ! grep -aq 'C:\\Program Files\\Q5PLOT\\plotprops.exe' "$link"; then
  fail "the Start-menu entry does not start the installed plotprops.exe"
fi

# The example as LIESMICH.txt has it, in an empty folder.
rm -rf "$work"
mkdir -p "$work"
printf '@echo off\r\nset "TEMP=C:\\Program Files\\Q5PLOT\\example"\r\nset "DRAM=C:\\Program Files\\Q5PLOT\\example"\r\n"C:\\Program Files\\Q5PLOT\\plotgen.exe" DECKE1\r\n' \
  >"$work/example.bat"
(cd "$work" && wine cmd /c example.bat </dev/null >example.out 2>&1) || fail "the installed plotgen failed: $(cat "$work/example.out")"
plots=0
for plot in $(sed -n 's/^[0-9][0-9]* \([^ ]*\.PLT\).*/\1/p' examples/basic/MAKEPLOT.JOB | tr -d '\r'); do
  if [ ! -f "$work/$plot" ]; then
    fail "the installed plotgen made no $plot"
  elif [ "$(head -n 1 "$work/$plot")" != $'vorka-Linara (1.0)A\r' ]; then
    fail "$plot is no plot file with CR LF line ends"
  else
    plots=$((plots + 1))
  fi
done
[ "$plots" -gt 0 ] || fail "no plot names in examples/basic/MAKEPLOT.JOB"

wine msiexec /x "$msi" /qn </dev/null || fail "msiexec /x failed ($?)"
[ ! -e "$program_dir" ] || fail "left behind: $(find "$program_dir" | head -n 5)"
[ -z "$(menu_folders)" ] || fail "left behind in the Start menu: $(menu_folders)"
if wine reg query 'HKLM\Software\Q5-Plotsystem' </dev/null >/dev/null 2>&1; then
  fail "left behind: the registry key HKLM\\Software\\Q5-Plotsystem"
fi
rm -rf "$work"
if [ "$status" -eq 0 ]; then
  echo "installer: installed, $plots example plots made from the program folder, removed without a trace ($(( $(date +%s) - start )) s)"
fi
exit "$status"
