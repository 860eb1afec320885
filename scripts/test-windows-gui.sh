#!/usr/bin/env bash
# Works the Windows build's windows under Wine on an X server of its own:
# plotprops' pages opened, typed into and saved, the settings file read back;
# plotgen's progress window cancelled during a run. Takes the pictures of
# docs/windows-*.png on the way, into build-windows/screenshots/ (or
# SCREENSHOT_DIR: SCREENSHOT_DIR=docs renews the README's pictures).
#
#   scripts/test-windows-gui.sh
#
# Needs Xvfb, xdotool, Wine and build-windows/ (scripts/build-windows.sh);
# without one of them it says so and ends with 0. Every step waits for the
# trace line (VORKAGUI_TRACE) that shows the program has got there before
# the next key or click: Wine counts a key pressed before the program has
# handled the one before only once. Each wait has a time limit.
#
# Wine programs run in a Wine desktop (`wine explorer /desktop=`), which gives
# the windows their title bars. The desktop lies at the X screen's top left;
# a program centres its drawing area (Init_Mouse_Move_Restriction_ in the
# trace) in it, so a position (x, y) of the trace is at (ox + x, oy + y).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
me=test-windows-gui

skip() { echo "$me: skipped: $*"; exit 0; }
for tool in Xvfb xdotool wine wineserver winepath import convert; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing"
done
plotprops=$root/build-windows/plotprops/plotprops.exe
plotgen=$root/build-windows/plotgen/plotgen.exe
[ -f "$plotprops" ] && [ -f "$plotgen" ] || skip "no Windows build (scripts/build-windows.sh)"

unset VORKAGUI_BACKEND VORKAGUI_SCRIPT VORKAGUI_COMPONENT VORKAGUI_LAYOUT

source scripts/wine-env.sh
work=$(mktemp -d)
xvfb_pid=
desktop_pid=
cleanup() {
  [ -n "$desktop_pid" ] && kill "$desktop_pid" 2>/dev/null
  wine_stop
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "$me: FAIL: $*"
  if [ -f "$work/trace.txt" ]; then
    echo "$me: the trace ends with:"
    tail -n 5 "$work/trace.txt" | sed 's/^/    /'
    cp "$work/trace.txt" "$root/build-windows/test-windows-gui-trace.txt"
    echo "$me: whole trace in build-windows/test-windows-gui-trace.txt"
  fi
  exit 1
}


display=
for n in $(seq 70 99); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    DISPLAY=":$n" xdotool getmouselocation >/dev/null 2>&1 && { display=":$n"; break; }
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$display" ] && break
  kill "$xvfb_pid" 2>/dev/null
  xvfb_pid=
done
[ -n "$display" ] || skip "no X server could be started"
export DISPLAY=$display

# The Windows programs write the trace with CR LF.
trace=$work/trace.txt
# The number of trace lines holding `text` (a fixed string).
count() {
  local n
  n=$(grep -c -F -- "$1" "$trace" 2>/dev/null)
  echo "${n:-0}"
}
# Waits until the trace holds `text` at least `n` times (default 1).
reached() {
  local text=$1 n=${2:-1}
  for _ in $(seq 200); do
    [ "$(count "$text")" -ge "$n" ] && return 0
    if [ -n "$desktop_pid" ] && ! kill -0 "$desktop_pid" 2>/dev/null && [ "$(count "$text")" -lt "$n" ]; then
      fail "the program ended before the trace showed \"$text\" (${n}x)"
    fi
    sleep 0.1
  done
  fail "no \"$text\" (${n}x) in the trace within 20 s"
}
# The trace's lines since the last sheet was defined.
last_sheet() { awk '/^Define_Prop_Sheet_/ { s = "" } { s = s $0 "\n" } END { printf "%s", s }' "$trace"; }
expect_sheet() { last_sheet | head -n 1 | grep -q -F "\"$1\"" || fail "the page opened is not \"$1\": $(last_sheet | head -n 1)"; }

# Clicks 10 pixels into the element whose top left the trace gives as (x, y).
ox=0 oy=0
find_origin() {
  local w h
  reached "Init_Mouse_Move_Restriction_"
  read -r w h < <(sed -n 's/^Init_Mouse_Move_Restriction_([0-9]*, [0-9]*, \([0-9]*\), \([0-9]*\)).*/\1 \2/p' "$trace")
  ox=$(((1024 - w) / 2)) oy=$(((768 - h) / 2))
}
click() { xdotool mousemove $((ox + $1 + 10)) $((oy + $2 + 10)) click 1 || fail "xdotool cannot click"; }
key() { xdotool key "$@" || fail "xdotool cannot press $*"; }
# The box "left top right bottom" of the page a Define_Prop_Sheet_ line
# (standard input) defines, with the window's caption that a page without a
# title has above it.
page_box() {
  local line l t r b
  IFS= read -r line
  read -r l t r b < <(sed 's/^Define_Prop_Sheet_(\([0-9-]*\), \([0-9-]*\), \([0-9-]*\), \([0-9-]*\),.*/\1 \2 \3 \4/' <<<"$line")
  [ -n "$b" ] || return
  [[ $line == *', "",'* ]] && t=$((t - 24))
  echo "$l $t $r $b"
}
# The picture of the page opened last, with its frame; with "over-main", of
# the main page too, which it lies over.
shots=${SCREENSHOT_DIR:-$root/build-windows/screenshots}
mkdir -p "$shots"
screenshot() {
  local file=$1 l t r b ml mt mr mb
  read -r l t r b < <(last_sheet | head -n 1 | page_box)
  [ -n "$b" ] || fail "no page to take a picture of"
  if [ "${2:-}" = over-main ]; then
    read -r ml mt mr mb < <(grep -m 1 '^Define_Prop_Sheet_' "$trace" | page_box)
    [ -n "$mb" ] || fail "no main page to take a picture of"
    l=$((ml < l ? ml : l)) t=$((mt < t ? mt : t)) r=$((mr > r ? mr : r)) b=$((mb > b ? mb : b))
  fi
  import -window root "$work/screen.png" && convert "$work/screen.png" \
    -crop "$((r - l + 13))x$((b - t + 13))+$((ox + l - 6))+$((oy + t - 6))" +repage "$shots/$file" ||
    fail "no screenshot $file"
}
# Starts a Windows program in a fresh Wine desktop, in $work, with the trace:
#   start [NAME=VALUE...] PROGRAM.exe [ARGUMENT...]
# Wine's message boxes are logged (their texts in wine.log): the refusal of
# a typed value has no trace line of its own.
start() {
  local vars=()
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do vars+=("$1"); shift; done
  rm -f "$trace" "$work/wine.log"
  (cd "$work" && exec env VORKAGUI_TRACE="$trace" WINEDEBUG=-all,+msgbox "${vars[@]}" \
    setsid wine explorer /desktop=q5test,1024x768 "$@" </dev/null >"$work/wine.log" 2>&1) &
  desktop_pid=$!
}
finished() {
  for _ in $(seq 300); do
    kill -0 "$desktop_pid" 2>/dev/null || { desktop_pid=; return 0; }
    sleep 0.1
  done
  fail "$1 does not end within 30 s"
}

# Every label of every page lies inside its room, and no two of a page
# touch, in the layout the program writes (VORKAGUI_LAYOUT, CR LF): a heading
# and its shadow (the same text a pixel or two away) are one, as are labels
# redrawn in the same label box.
check_layout() {
  local faults
  [ -s "$1" ] || fail "$2 wrote no layout"
  faults=$(tr -d '\r' <"$1" | awk '
    function abs(v) { return v < 0 ? -v : v }
    /^sheet / { ++sheet; next }
    /^label / {
      ++n; L[n] = $2; T[n] = $3; R[n] = $4; B[n] = $5; RL[n] = $7; RT[n] = $8; RR[n] = $9; RB[n] = $10
      S[n] = sheet; text = $0
      for (k = 1; k <= 12; ++k) sub(/^[^ ]+ /, "", text)
      X[n] = text
    }
    END {
      for (i = 1; i <= n; ++i) {
        if (L[i] < RL[i] || R[i] > RR[i] || T[i] < RT[i] || B[i] > RB[i]) print X[i] " leaves its room"
        for (j = i + 1; j <= n; ++j) {
          if (S[i] != S[j] || (X[i] == X[j] && abs(L[i] - L[j]) <= 2 && abs(T[i] - T[j]) <= 2)) continue
          if (RL[i] == RL[j] && RT[i] == RT[j] && RR[i] == RR[j] && RB[i] == RB[j] && RR[i] - RL[i] < 250) continue
          if (!(R[i] < L[j] || R[j] < L[i] || B[i] < T[j] || B[j] < T[i])) print X[i] " touches " X[j]
        }
      }
    }')
  [ -z "$faults" ] || fail "$2 laid out its labels badly: $(head -n 3 <<<"$faults")"
}

# Every button of the layout (its "control" lines, which give the window
# text a screen reader reads) has a name, and every switch named by a label
# on its row lies level with it: the middles of the label's ink and of the
# switch's box are the same, to the half pixel.
check_controls() {
  local faults
  faults=$(tr -d '\r' <"$1" | awk '
    function abs(v) { return v < 0 ? -v : v }
    function text_of(line, skip,   k) { for (k = 1; k <= skip; ++k) sub(/^[^ ]+ /, "", line); return line }
    /^sheet / { split("", N); split("", LT); split("", LB) }
    /^label / { N[$0] = text_of($0, 12); LT[$0] = $3; LB[$0] = $5 }
    /^control / {
      ++controls
      name = text_of($0, 6)
      if (name == "\"\"") print $2 " at " $3 "," $4 " has no name"
      if ($2 != "switch") next
      for (l in N) {
        if (N[l] != name || LT[l] > $6 || LB[l] < $4) continue
        ++level
        if (abs(LT[l] + LB[l] - ($4 + $6)) > 1) print name " is not level with its switch"
      }
    }
    END {
      if (controls == 0) print "no buttons reported"
      if (level < 3) print "only " level + 0 " switches found with their words"
    }')
  [ -z "$faults" ] || fail "$2: $(head -n 3 <<<"$faults")"
}

started=$(date +%s)

# ---- plotprops ----
cp examples/basic/PLOTPROP.PPS "$work/PLOTPROP.PPS"
start DRAM="$(winepath -w "$work")" VORKAGUI_LAYOUT="$(winepath -w "$work/layout.txt")" "$plotprops" POS1X
find_origin
reached "Activate_Prop_Sheet_" 1
expect_sheet "Q5-ORVA PLAN-EIGENSCHAFTEN"
screenshot windows-plotprops-main.png

# Every page of the main page opened and left. Escape cancels the company
# name page; back on the main page Tab brings the focus to the picture,
# which opens the system plots page when space presses it.
click 424 189
reached "Activate_Prop_Sheet_" 2
expect_sheet "FIRMENBEZEICHNUNG"
key Escape
reached "Undefine_Prop_Sheet_" 1
[ "$(count "Edit_Prop_Sheet_() -> 3")" -ge 1 ] || fail "Escape did not cancel the company name page"
sleep 0.5
key Tab
sleep 0.5
key space
reached "Activate_Prop_Sheet_" 3
expect_sheet "SYSTEM-PLOTS"
key Escape
reached "Undefine_Prop_Sheet_" 2

# The erf.As plots page left with Escape gives the focus back to its
# button: space opens it again. From there Shift+Tab goes back by the places
# on the page: the number plots and contour plots buttons, then the picture.
click 424 267
reached "Activate_Prop_Sheet_" 4
expect_sheet "ERF.AS-PLOTS"
key Escape
reached "Undefine_Prop_Sheet_" 3
sleep 0.5
key space
reached "Activate_Prop_Sheet_" 5
expect_sheet "ERF.AS-PLOTS"
screenshot windows-plotprops-erfas.png
key Escape
reached "Undefine_Prop_Sheet_" 4
sleep 0.5
for _ in 1 2 3; do key shift+Tab; sleep 0.3; done
key space
reached "Activate_Prop_Sheet_" 6
expect_sheet "SYSTEM-PLOTS"
key Escape
reached "Undefine_Prop_Sheet_" 5

click 424 215
reached "Activate_Prop_Sheet_" 7
expect_sheet "KONTURENPLOTS"
screenshot windows-plotprops-contour.png
# A click on the words "nur Konturgrenzen zeichnen" works their switch (code
# 6, on which the page changes the list's activity); a second puts it back.
xdotool mousemove $((ox + 185 + 43 + 30)) $((oy + 146 + 113)) click 1 || fail "xdotool cannot click"
reached "Change_Activity_PS_" 1
xdotool mousemove $((ox + 185 + 43 + 30)) $((oy + 146 + 113)) click 1 || fail "xdotool cannot click"
reached "Change_Activity_PS_" 2

click 409 190  # plan properties
reached "Activate_Prop_Sheet_" 8
expect_sheet "PLANEIGENSCHAFTEN"
screenshot windows-plotprops-plan.png

# The scale: "4x44" refused with a message (its OK taken with Enter) when
# Tab leaves the field, which keeps the focus: 250 is typed into it without
# a click, and taken; Enter presses OK on the page.
click 357 260
key End shift+Home
xdotool type 4x44
key Tab
for _ in $(seq 100); do
  grep -q "keine Zahl" "$work/wine.log" && break
  sleep 0.1
done
grep -q "keine Zahl" "$work/wine.log" || fail "\"4x44\" was not refused with a message"
key Return
sleep 0.5
key End shift+Home
xdotool type 250
key Tab
sleep 0.5
key Return
reached "Undefine_Prop_Sheet_" 6
[ "$(count "Edit_Prop_Sheet_() -> 2")" -ge 1 ] || fail "Enter did not press OK on the plan properties page"
click 405 305  # OK on the contour plots page (Enter would press its focused button)
reached "Undefine_Prop_Sheet_" 7

# Number plots and required reinforcement plots, each with the page it
# opens; all left with Escape.
pages=0
for page in "424 241 ZAHLENPLOTS 390 213" "424 267 ERF.AS-PLOTS 404 154"; do
  read -r x y title more_x more_y <<<"$page"
  click "$x" "$y"
  reached "Activate_Prop_Sheet_" $((9 + pages))
  expect_sheet "$title"
  click "$more_x" "$more_y"
  reached "Activate_Prop_Sheet_" $((10 + pages))
  key Escape
  reached "Undefine_Prop_Sheet_" $((8 + pages))
  key Escape
  reached "Undefine_Prop_Sheet_" $((9 + pages))
  pages=$((pages + 2))
done

# The erf.As plots button, which opened the page left last, has the focus:
# Tab from it goes on to the last row, the cancel, help and OK buttons;
# Shift+Tab from OK there would wrap back. Space presses OK: the save page,
# which gives the focus to OK, so space saves for the component.
for _ in 1 2 3; do key Tab; sleep 0.3; done
key space
reached "Activate_Prop_Sheet_" 13
expect_sheet "SPEICHERN"
reached "msStCu_"
sleep 0.5
screenshot windows-plotprops-save.png over-main
key space
reached "Fill_Message_(\"aktualisiert werden ?\")"
# Wine gives the question no keyboard focus when no page is left under it:
# a click into the box (centred on the desktop) first.
sleep 0.5
xdotool mousemove 512 384 click 1 || fail "xdotool cannot click"
key Escape
reached "Answer_is_Yes_(1) -> 0"
finished plotprops
check_layout "$work/layout.txt" plotprops
check_controls "$work/layout.txt" plotprops

saved=$work/POS1.PPS
[ -f "$saved" ] || fail "plotprops saved no POS1.PPS"
if tr -d '\r' <"$saved" | cmp -s - "$saved" || [ "$(grep -c $'[^\r]$' "$saved")" != 0 ]; then
  fail "POS1.PPS has lines without CR LF"
fi
conplo_scale=$(tr -d '\r' <"$saved" | awk '/^#CONPLO/ { getline; getline; print $1 }')
[ "$conplo_scale" = "250.000000" ] || fail "POS1.PPS keeps the contour plots' scale $conplo_scale, not the 250 typed"
echo "$me: plotprops: every page opened and laid out, the focus back on each page's opener, captions level and clickable, 4x44 refused, 250 saved with CR LF ($(( $(date +%s) - started )) s)"

# ---- plotgen ----
# Quiet points of a reinforcement plot: a job that takes plotgen seconds,
# followed by a second job that a confirmed cancel must leave unmade.
wine cmd /c echo %TEMP% </dev/null >"$work/temp.txt" 2>/dev/null
wine_temp=$(winepath -u "$(tr -d '\r\n' <"$work/temp.txt")" 2>/dev/null)
[ -d "$wine_temp" ] || fail "Wine's TEMP folder \"$wine_temp\" is not there"
job=$wine_temp/MAKEPLOT.JOB
{
  printf '#JOB\n3 out1.plt\n\256Job 1\257 \256\257 0\n0 0 0 999 999\n\256cm2/m\257\n'
  awk 'BEGIN { for (i = 0; i < 1500000; i++) printf "3 %d %d 0 0 0 0 0\n", i % 1000, int(i / 1000) % 1000 }'
  printf '#JOB\n7 out2.plt\n\256Job 2\257 \256\257 0\n'
} >"$job"
rm -f "$work"/out*.plt
rm -f "$work/layout.txt"
start HOME= DRAM= VORKAGUI_LAYOUT="$(winepath -w "$work/layout.txt")" "$plotgen" DECKE1
find_origin
reached "\"Job 1\""
sleep 0.5
screenshot windows-plotgen-progress.png
click 258 102  # the cancel button
reached "Fill_Message_(\"abbrechen?\")"
sleep 0.5
key Return     # Yes, the default button
reached "Answer_is_Yes_(0) -> 1"
finished plotgen
rm -f "$job"
check_layout "$work/layout.txt" plotgen
grep -q -F "Quick_Check_Prop_Sheet_() -> 1" "$trace" || fail "the cancel button was not seen by plotgen"
grep -q -F "\"Job 2\"" "$trace" && fail "plotgen went on with job 2 after the cancel was confirmed"
[ -f "$work/out2.plt" ] && fail "plotgen made out2.plt after the cancel was confirmed"
echo "$me: plotgen: the progress window's cancel, confirmed, ended the run ($(( $(date +%s) - started )) s)"
echo "$me: passed"
