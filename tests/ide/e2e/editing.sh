#!/usr/bin/env bash
# Editing as in other editors: the first tab shows in the empty window; with the automatic
# refresh on, opening a program writes no movie until it is edited; undo survives a switch to
# another tab and back.
source "$(dirname "$0")/harness.sh"
TARVIC2=$1
e2e_start_display

# The row where the editor's white page begins, in a picture of the main window.
editor_top() {
  e2e_shot "$E2E_WINDOW" "$E2E_WORK/top.png"
  local width
  width=$(identify -format %w "$E2E_WORK/top.png")
  convert "$E2E_WORK/top.png" -crop "1x+$((width - 60))+0" +repage -depth 8 txt:- |
    awk -F'[,:]' '/#FFFFFF/ && $2 > 30 && !found {print $2; found = 1}'
}

# 1. From the empty window, a new project: its tab bar is there at once (the editor stays
# put when a second tab comes).
e2e_start_app
e2e_key ctrl+n
dialog=$(e2e_wait_window "^Nouveau projet$")
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
e2e_key_here Return
e2e_until 10 xdotool search --onlyvisible --name "Project1.tvr" >/dev/null || e2e_fail "no tab for Project1.tvr"
sleep 0.5
one=$(editor_top)
e2e_key ctrl+n
e2e_until 10 xdotool search --onlyvisible --name "Unit1.pas" >/dev/null || e2e_fail "no tab for Unit1.pas"
sleep 0.5
two=$(editor_top)
echo "editor's top with one tab: $one, with two: $two"
[[ -n $one && $one == "$two" ]] || e2e_fail "the first tab had no tab bar (editor at $one, then at $two)"
kill "$E2E_APP"
wait "$E2E_APP" 2>/dev/null || true

# 2. Automatic refresh on: opening a program compiles nothing.
src="$E2E_WORK/src"
mkdir -p "$src" "$E2E_WORK/tree/bin"
printf '[Player]\nRefresh=1\n' >"$E2E_WORK/tree/bin/Tarvic2.ini"
printf 'program A;\n{$FRAME_WIDTH 160}\n{$FRAME_HEIGHT 120}\nbegin\n  trace(%s)\nend.\n' "'a'" >"$src/A.tvr"
printf 'unit B;\ninterface\nimplementation\nend.\n' >"$src/B.pas"
e2e_start_app "$src/A.tvr"
sleep 2
[[ ! -e $src/A.swf ]] || e2e_fail "opening A.tvr wrote its movie"
! xdotool search --onlyvisible --name "^Preview$" >/dev/null || e2e_fail "opening A.tvr showed the preview"

# 3. Type in B, go to A and back: Ctrl+Z undoes the typing.
e2e_key ctrl+o
sleep 1
xdotool type --delay 10 "$src/B.pas"
e2e_key_here Return
e2e_until 10 xdotool search --onlyvisible --name "B.pas" >/dev/null || e2e_fail "Ctrl+O did not open B.pas"
e2e_type "typed"
e2e_key ctrl+Tab
e2e_until 10 xdotool search --onlyvisible --name "A.tvr\]" >/dev/null || e2e_fail "Ctrl+Tab did not go to A.tvr"
e2e_key ctrl+Tab
e2e_until 10 xdotool search --onlyvisible --name "B.pas\]" >/dev/null || e2e_fail "Ctrl+Tab did not go back to B.pas"
e2e_key ctrl+z
e2e_type "{kept}"
e2e_key ctrl+s
e2e_until 10 grep -q "kept" "$src/B.pas" || e2e_fail "B.pas was not saved"
[[ $(head -1 "$src/B.pas") == "{kept}unit B;" ]] || e2e_fail "undo after the tab switch: $(head -1 "$src/B.pas")"
[[ ! -e $src/A.swf ]] || e2e_fail "editing B wrote A's movie"

# An edit of A is what refreshes it: its movie is written and the preview shows.
e2e_key ctrl+Tab
e2e_until 10 xdotool search --onlyvisible --name "A.tvr\]" >/dev/null || e2e_fail "Ctrl+Tab did not go to A.tvr"
e2e_key End
e2e_type " "
e2e_wait_file "$src/A.swf"
e2e_wait_window "^Preview$" >/dev/null
echo PASS
