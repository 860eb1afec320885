# wine-env.sh — sourced by the scripts that run the Windows build under Wine
# (test-windows.sh, test-windows-gui.sh, compare-windows.sh), from the
# project's top folder.
#
# A Wine prefix of our own in build-windows/wineprefix, set up on first use;
# a Wine server that stays while the script runs (without it every program
# pays Wine's start-up); and the prefix's services started here with closed
# streams. A Wine process that has to start the services hands them its own
# standard streams, and a service holding a pipe open keeps whoever reads that
# pipe (ctest listing a test program's tests, a $(...)) waiting until it gives
# up. wine_stop ends the server and the services; the scripts call it on exit.
export WINEPREFIX="$PWD/build-windows/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko download prompts: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
mkdir -p "$WINEPREFIX"
[ -f "$WINEPREFIX/system.reg" ] || echo "setting up a Wine prefix in $WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1 || true
timeout 300 wineboot -i </dev/null >/dev/null 2>&1 || true
wine_stop() { wineserver -k </dev/null >/dev/null 2>&1 || true; }
