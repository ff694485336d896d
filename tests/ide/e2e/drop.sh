#!/usr/bin/env bash
# Files dragged from another program (a drag of file addresses, as a file manager makes) and
# dropped on the editor open in tabs of their own, the first dropped file active.
# usage: drop.sh TARVIC2 IDE_TESTS
source "$(dirname "$0")/harness.sh"
TARVIC2=$1
source_program=$2
e2e_start_display
src="$E2E_WORK/src"
mkdir -p "$src"
printf 'unit A;\ninterface\nimplementation\nend.\n' >"$src/A.pas"
printf 'unit B;\ninterface\nimplementation\nend.\n' >"$src/B.pas"
printf 'program P;\nbegin\nend.\n' >"$src/P.tvr"
e2e_start_app "$src/P.tvr"

QT_QPA_PLATFORM=xcb TARVIC_DRAG_FILES="$src/A.pas:$src/B.pas" ASAN_OPTIONS=detect_leaks=0 \
  "$source_program" --gtest_filter=DragOnDisplay.DragSource >"$E2E_WORK/source.log" 2>&1 &
E2E_PIDS+=($!)
drag_window=$(e2e_wait_window "^Drag source$")
sleep 0.5
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
}
read -r sx sy <<<"$(geometry "$drag_window")"
read -r tx ty <<<"$(geometry "$E2E_WINDOW")"
# Press on the source, move in steps onto the main window's editor, release.
xdotool mousemove "$sx" "$sy" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((sx + (tx - sx) * step / 8)) $((sy + (ty - sy) * step / 8))
  sleep 0.1
done
sleep 0.3
xdotool mouseup 1
e2e_until 10 xdotool search --onlyvisible --name "A.pas\]" >/dev/null ||
  { cat "$E2E_WORK/source.log" >&2; e2e_fail "the dropped files did not open"; }
e2e_key ctrl+Tab
e2e_until 10 xdotool search --onlyvisible --name "P.tvr\]" >/dev/null || e2e_fail "no tab after A.pas"
e2e_key ctrl+shift+Tab ctrl+shift+Tab
e2e_until 10 xdotool search --onlyvisible --name "B.pas\]" >/dev/null || e2e_fail "B.pas was not opened"
echo PASS
