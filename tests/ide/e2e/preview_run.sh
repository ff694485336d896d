#!/usr/bin/env bash
# F9 shows the movie in the Preview window at its frame size, with the headless player's
# pixels; its trace reaches the output list; a second F9 refreshes the preview and leaves the
# keyboard focus in the main window.
# usage: preview_run.sh TARVIC2 REPOSITORY
source "$(dirname "$0")/harness.sh"
TARVIC2=$1 repo=$2
src="$E2E_WORK/src"
mkdir -p "$src"
cat >"$src/Stage.tvr" <<'PROGRAM'
program Stage;
{$FRAME_WIDTH 320}
{$FRAME_HEIGHT 240}
{$BACKGROUND $204080}
uses Flash8;
begin
  _root.beginFill($FFC000, 100);
  _root.moveTo(40, 40);
  _root.lineTo(200, 40);
  _root.lineTo(200, 160);
  _root.lineTo(40, 160);
  _root.endFill();
  trace('stage drawn')
end.
PROGRAM
e2e_start_display
e2e_start_app "$src/Stage.tvr"
e2e_key F9
e2e_wait_file "$src/Stage.swf"
preview=$(e2e_wait_window "^Preview$")

eval "$(xwininfo -id "$preview" | awk '/Width:/{print "w="$2} /Height:/{print "h="$2}')"
[[ $w == 320 && $h == 240 ]] || e2e_fail "the preview's client area is ${w}x$h, not 320x240"

# The same movie in the headless player, compared pixel by pixel: colours within 10 %, and at
# most 2 % of the pixels apart (edges are anti-aliased differently by the two renderers).
node "$repo/tools/tvrun/tvrun" --quiet 500 --png "$E2E_WORK/headless.png" "$src/Stage.swf" >/dev/null
# Ruffle loads and paints its first frame in its own time.
same_pixels() {
  e2e_shot "$preview" "$E2E_WORK/preview.png"
  apart=$(compare -metric AE -fuzz 10% "$E2E_WORK/preview.png" "$E2E_WORK/headless.png" null: 2>&1 || true)
  apart=${apart%% *}
  ((${apart%.*} <= 320 * 240 / 50))
}
e2e_until 20 same_pixels || e2e_fail "$apart pixels of the preview differ from the headless player's"
echo "preview and headless player: $apart of 76800 pixels apart"

# The trace line is in the output list below the editor: dark text where the list is.
e2e_until 10 e2e_trace_listed || e2e_fail "no trace text in the output list ($dark dark pixels)"
echo "output list: $dark text pixels"

# With the preview shown, F9 from the editor refreshes it and the focus stays in the editor.
e2e_key F9
sleep 2
[[ $(e2e_focused_window) != "$preview" ]] || e2e_fail "the refresh took the focus to the preview"
e2e_key_here ctrl+End
xdotool type --delay 20 "{typed}"
e2e_key_here ctrl+s
e2e_until 10 grep -q "{typed}" "$src/Stage.tvr" || e2e_fail "typing after the refresh did not reach the editor"
echo PASS
