#!/usr/bin/env bash
# A file another program replaces while it is open: coming back to the window asks, and "Yes"
# reloads it; a save over another program's version asks first, and "No" writes nothing.
source "$(dirname "$0")/harness.sh"
TARVIC2=$1
e2e_start_display
src="$E2E_WORK/src"
mkdir -p "$src"
printf 'unit A;\n' >"$src/a.pas"
e2e_start_app "$src/a.pas"
e2e_until 10 xdotool search --onlyvisible --name "a.pas" >/dev/null || e2e_fail "a.pas did not open"
e2e_type "x"

# The question is the small window titled like the program; the main window is 800 wide.
question_shown() {
  local id width
  for id in $(xdotool search --onlyvisible --name "^Tarvic 2" 2>/dev/null); do
    width=$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p')
    ((width < 700)) && { question=$id; return 0; }
  done
  return 1
}
# Another program's window takes the focus while the file is replaced, as an editor does.
replace() {
  printf '%s' "$1" >"$src/a.new"
  mv "$src/a.new" "$src/a.pas"
}
xmessage -name other -geometry +700+600 "another program" >/dev/null 2>&1 &
E2E_PIDS+=($!)
other=$(e2e_wait_window "^other$")
xdotool windowactivate --sync "$other" 2>/dev/null || true
sleep 0.5
replace $'unit Other;\n'
xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null || true
e2e_until 10 question_shown || e2e_fail "coming back asked nothing"
xdotool windowactivate --sync "$question" 2>/dev/null || true
e2e_key_here Return  # "Yes": reload
e2e_until 10 eval '! question_shown' || e2e_fail "the question stayed"
e2e_key ctrl+Home
e2e_type "y"
e2e_key ctrl+s
e2e_until 10 grep -q "yunit Other;" "$src/a.pas" || e2e_fail "the file was not reloaded: $(cat "$src/a.pas")"

# Changed again while the window keeps the focus: the save asks, and "No" keeps the file.
e2e_type "z"
replace $'unit Third;\n'
e2e_key ctrl+s
e2e_until 10 question_shown || e2e_fail "saving over another program's version asked nothing"
xdotool windowactivate --sync "$question" 2>/dev/null || true
e2e_key_here n  # "No"
sleep 1
[[ $(cat "$src/a.pas") == "unit Third;" ]] || e2e_fail "the file was overwritten: $(cat "$src/a.pas")"
echo PASS
