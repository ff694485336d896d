#!/usr/bin/env bash
# Ctrl+O opens a program; F9 writes its movie; Ctrl+F9 writes nothing; a broken program shows the
# red error bar, and typing goes on at the error's place.
source "$(dirname "$0")/harness.sh"
TARVIC2=$1
e2e_start_display
src="$E2E_WORK/src"
mkdir -p "$src"
# A small stage, so that the preview leaves the main window in sight.
printf 'program Hello;\n{$FRAME_WIDTH 160}\n{$FRAME_HEIGHT 120}\nbegin\n  trace(%s)\nend.\n' "'hello'" >"$src/Hello.tvr"
# The bar of the compile commands alone: the check as you type (its own test) is off.
mkdir -p "$E2E_WORK/tree/bin"
printf '[Tarvic2]\nCheckAsYouType=0\n' >"$E2E_WORK/tree/bin/Tarvic2.ini"
e2e_start_app
# Open it as a user does: Ctrl+O, the file's path typed into the dialog, Enter.
e2e_key ctrl+o
sleep 1
xdotool type --delay 10 "$src/Hello.tvr"
e2e_key_here Return
e2e_until 10 xdotool search --onlyvisible --name "Hello.tvr" >/dev/null || e2e_fail "Ctrl+O did not open Hello.tvr"

e2e_key F9
e2e_wait_file "$src/Hello.swf"
[[ $(head -c 3 "$src/Hello.swf") == CWS ]] || e2e_fail "Hello.swf is no movie"

rm "$src/Hello.swf"
e2e_key ctrl+F9
sleep 2
[[ ! -e $src/Hello.swf ]] || e2e_fail "Ctrl+F9 wrote a movie"

# Break the program on line 5 (after "trace"), compile, and look for the red bar.
e2e_key ctrl+Home Down Down Down Down End
e2e_type " oops"
e2e_key ctrl+F9
red_pixels() {
  e2e_shot "$E2E_WINDOW" "$E2E_WORK/bar.png"
  red=$(e2e_count_colour "$E2E_WORK/bar.png" "#FF0000")
}
bar_shown() { red_pixels; ((red > 2000)); }
bar_gone() { red_pixels; ((red < 100)); }
e2e_until 10 bar_shown || e2e_fail "no red error bar ($red red pixels)"
echo "error bar: $red red pixels"
# The caret is on the error: what is typed now lands there, and saving shows where.
e2e_type "@"
e2e_key ctrl+s
e2e_until 10 grep -q "@" "$src/Hello.tvr" || e2e_fail "the text was not saved"
[[ $(sed -n 5p "$src/Hello.tvr") == "  trace('hello') @oops" ]] ||
  e2e_fail "the caret was not on the error: $(sed -n 5p "$src/Hello.tvr")"
# A key press hides the bar.
e2e_until 10 bar_gone || e2e_fail "the error bar stayed after a key press ($red red pixels)"
echo PASS
