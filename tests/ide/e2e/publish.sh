#!/usr/bin/env bash
# "Publier pour le web..." as a user reaches it: Alt+L, B, the folder typed into the dialog,
# Enter. The folder gets the movie, its page, the player and the media file the program
# names; nothing is written beside the source; the end message shows; the folder is kept in
# Tarvic2.ini for next time.
source "$(dirname "$0")/harness.sh"
TARVIC2=$1
e2e_start_display
src="$E2E_WORK/src"
web="$E2E_WORK/web"
mkdir -p "$src" "$web"
printf 'program Hello;\n{$FRAME_WIDTH 160}\n{$FRAME_HEIGHT 120}\nbegin\n  trace(%s)\nend.\n' "'son.mp3'" >"$src/Hello.tvr"
printf 'ID3' >"$src/son.mp3"
e2e_start_app "$src/Hello.tvr"
e2e_until 10 xdotool search --onlyvisible --name "Hello.tvr" >/dev/null || e2e_fail "Hello.tvr is not open"

e2e_key alt+l
e2e_key_here b
e2e_wait_window "Publier pour le web" >/dev/null || e2e_fail "no folder dialog"
sleep 0.5
xdotool type --delay 10 "$web"
e2e_key_here Return
e2e_wait_file "$web/index.html"
e2e_wait_file "$web/ruffle/ruffle.js"
[[ $(head -c 3 "$web/Hello.swf") == CWS ]] || e2e_fail "Hello.swf is no movie"
[[ $(cat "$web/son.mp3") == ID3 ]] || e2e_fail "son.mp3 was not copied"
[[ -s $web/LISEZMOI.txt ]] || e2e_fail "no LISEZMOI.txt"
grep -q 'src="Hello.swf" width="160" height="120"' "$web/index.html" || e2e_fail "the page does not show the movie"
[[ $(ls "$src") == $'Hello.tvr\nson.mp3' ]] || e2e_fail "written beside the source: $(ls "$src")"

e2e_until 10 e2e_message_shown || e2e_fail "no message after publishing"
xdotool windowactivate --sync "$E2E_MESSAGE" 2>/dev/null || true
e2e_key_here Return
e2e_until 10 eval '! e2e_message_shown' || e2e_fail "the message stayed"
grep -qx "PublishFolder=$web" "$E2E_WORK/tree/bin/Tarvic2.ini" || e2e_fail "the folder was not remembered: $(cat "$E2E_WORK/tree/bin/Tarvic2.ini")"
echo PASS
