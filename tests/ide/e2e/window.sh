#!/usr/bin/env bash
# The window as keys reach it, on a 1280 x 1024 screen: the status bar follows the caret;
# Alt+F opens "Fichier" and types nothing; the about box shows the program's icon; F9 shows
# the preview beside the main window, not over it.
export TARVIC_SCREEN=1280x1024x24
source "$(dirname "$0")/harness.sh"
TARVIC2=$1
e2e_start_display
src="$E2E_WORK/src"
mkdir -p "$src"
printf 'program P;\n{$FRAME_WIDTH 320}\n{$FRAME_HEIGHT 240}\nbegin\n  trace(%s);\n  trace(%s)\nend.\n' "'one'" "'two'" >"$src/P.tvr"
e2e_start_app "$src/P.tvr"

# The status bar: the same caret place shows the same picture, another place another one.
status_bar() {
  e2e_shot "$E2E_WINDOW" "$E2E_WORK/window.png"
  convert "$E2E_WORK/window.png" -gravity South -crop 100%x22+0+0 +repage "$E2E_WORK/$1.png"
}
differ() { compare -metric AE "$E2E_WORK/$1.png" "$E2E_WORK/$2.png" null: 2>&1 || true; }
e2e_key ctrl+Home
status_bar at_1_1
e2e_key Down Down Down Down Right Right Right Right
status_bar at_5_5
e2e_key Down
status_bar at_6_5
e2e_key Up
status_bar at_5_5_again
echo "status bar pixels changed: 1:1 to 5:5 $(differ at_1_1 at_5_5), 5:5 to 6:5 $(differ at_5_5 at_6_5), 5:5 and back $(differ at_5_5 at_5_5_again)"
(($(differ at_1_1 at_5_5) > 0)) || e2e_fail "the status bar did not follow the caret from 1:1"
(($(differ at_5_5 at_6_5) > 0)) || e2e_fail "the status bar did not follow the caret down"
(($(differ at_5_5 at_5_5_again) == 0)) || e2e_fail "the status bar differs at the same place"

# Alt+F opens "Fichier": its "Ouvrir..." (O) opens the open dialog; nothing is typed.
e2e_key alt+f
e2e_key_here o
e2e_wait_window "^Ouvrir$" >/dev/null
e2e_key_here Escape
sleep 0.5
title=$(xdotool getwindowname "$E2E_WINDOW")
[[ $title != *"*" ]] || e2e_fail "Alt+F typed into the text: $title"
[[ $(head -1 "$src/P.tvr") == "program P;" ]] || e2e_fail "the file changed"

# The about box: "?" then "A Propos..."; its logo is the program's icon.
e2e_key alt+question
e2e_key_here a
about=$(e2e_wait_window "^A propos$")
logo_shown() {
  e2e_shot "$about" "$E2E_WORK/about.png"
  yellow=$(e2e_count_colour "$E2E_WORK/about.png" "#FFD23F")
  ((yellow > 100))
}
e2e_until 10 logo_shown || e2e_fail "the about box's logo is blank ($yellow pixels of the icon's yellow)"
echo "about box: $yellow pixels of the icon's yellow"
xdotool windowactivate --sync "$about" 2>/dev/null || true
e2e_key_here Escape

# F9: the preview shows beside the main window.
e2e_key F9
preview=$(e2e_wait_window "^Preview$")
sleep 1
rect() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}
read -r mx my mw mh <<<"$(rect "$E2E_WINDOW")"
read -r px py pw ph <<<"$(rect "$preview")"
echo "main window $mw x $mh at $mx,$my; preview $pw x $ph at $px,$py"
((px >= mx + mw || px + pw <= mx || py >= my + mh || py + ph <= my)) ||
  e2e_fail "the preview covers the main window"
((px >= 0 && py >= 0 && px + pw <= 1280 && py + ph <= 1024)) || e2e_fail "the preview is off the screen"

# Minimising the preview leaves the main window on the screen.
xdotool windowminimize --sync "$preview" 2>/dev/null || xdotool windowminimize "$preview"
sleep 1
state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null || true; }
echo "main window's state: $(state "$E2E_WINDOW")"
[[ $(state "$E2E_WINDOW") != *HIDDEN* ]] || e2e_fail "minimising the preview minimised the main window"
echo PASS
