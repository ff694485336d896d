#!/usr/bin/env bash
# What the compiler knows, in the editor: an error typed gets its squiggle and the red bar
# within a second of the last key, with no movie written, and fixing it takes them away;
# completion after `_root.` (and Ctrl+Space) offers beginFill; F12 on a routine's call moves
# the caret to its declaration.
source "$(dirname "$0")/harness.sh"
TARVIC2=$1
e2e_start_display
src="$E2E_WORK/src"
mkdir -p "$src"
cat >"$src/Typing.tvr" <<'PROGRAM'
program Typing;
uses Flash8;
procedure Draw;
begin
  trace('draw')
end;
begin
  Draw
end.
PROGRAM
e2e_start_app "$src/Typing.tvr"
e2e_until 10 xdotool search --onlyvisible --name "Typing.tvr" >/dev/null || e2e_fail "Typing.tvr did not open"
sleep 1

shot() { e2e_shot "$E2E_WINDOW" "$E2E_WORK/shot.png"; }
bar_pixels() { e2e_count_colour "$E2E_WORK/shot.png" "#FF0000"; }
squiggle_pixels() { e2e_count_colour "$E2E_WORK/shot.png" "#D00000"; }
marker_pixels() { e2e_count_colour "$E2E_WORK/shot.png" "#F00000"; }
now() { echo "${EPOCHREALTIME/[.,]/}"; }  # microseconds

shot
(($(bar_pixels) < 100 && $(squiggle_pixels) == 0 && $(marker_pixels) == 0)) || e2e_fail "marks before any error"

# 1. An error typed (line 5): squiggle and bar within a second of the last key.
e2e_key ctrl+Home Down Down Down Down End
xdotool type --delay 20 " oops"
last=$(now)
shown=""
while [[ -z $shown ]] && (($(now) - last < 1000000)); do
  shot
  (($(bar_pixels) > 2000 && $(squiggle_pixels) > 5 && $(marker_pixels) > 10)) && shown=$((($(now) - last) / 1000))
done
[[ -n $shown ]] || e2e_fail "no squiggle, marker and red bar within 1 s (bar $(bar_pixels), squiggle $(squiggle_pixels), marker $(marker_pixels))"
echo "squiggle, marker and bar seen ${shown} ms after the last key (the picture taken by then)"
ls "$src"/*.swf 2>/dev/null && e2e_fail "the check wrote a movie"
ls "$E2E_WORK/home/.cache/brenholt-works/tarvic2/movies" 2>/dev/null && e2e_fail "the check wrote a movie in the cache"

# 2. Fixed, both go.
e2e_key BackSpace BackSpace BackSpace BackSpace BackSpace
gone() { shot; (($(bar_pixels) < 100 && $(squiggle_pixels) == 0 && $(marker_pixels) == 0)); }
e2e_until 5 gone || e2e_fail "the marks stayed after the fix (bar $(bar_pixels), squiggle $(squiggle_pixels), marker $(marker_pixels))"

# 3. Completion: after `_root.` the list offers the player's methods; Ctrl+Space asks again.
e2e_key ctrl+Home Down Down Down Down Down Down Down End Return
xdotool type --delay 30 "_root.begi"
sleep 0.3
e2e_key_here Escape
e2e_key_here ctrl+space
sleep 0.3
# beginBitmapFill, beginFill, beginGradientFill: the second one.
e2e_key_here Down Return
xdotool type --delay 20 "(0);"
e2e_key ctrl+s
e2e_until 10 grep -q "_root.beginFill(0);" "$src/Typing.tvr" ||
  e2e_fail "completion did not insert beginFill: $(sed -n 9p "$src/Typing.tvr")"

# 4. F12 on the call of Draw (line 8) goes to its declaration (line 3, the name).
sleep 1
e2e_key ctrl+Home Down Down Down Down Down Down Down Home Right Right Right
e2e_key F12
xdotool type --delay 20 "X"
e2e_key ctrl+s
e2e_until 10 grep -q "^procedure XDraw;" "$src/Typing.tvr" ||
  e2e_fail "F12 did not reach the declaration: $(sed -n 3p "$src/Typing.tvr")"
echo PASS
