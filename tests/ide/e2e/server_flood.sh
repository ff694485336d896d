#!/usr/bin/env bash
# A local program opens 1,100 idle connections to the preview's server of a program limited to
# 1,024 descriptors: the server closes those beyond its cap at once and the others after a few
# seconds; F9 still shows the movie, Ctrl+O still opens a file, and the program lives on.
# usage: server_flood.sh TARVIC2 REPOSITORY
source "$(dirname "$0")/harness.sh"
TARVIC2=$1
src="$E2E_WORK/src"
mkdir -p "$src"
printf 'program Flood;\n{$FRAME_WIDTH 160}\n{$FRAME_HEIGHT 120}\nbegin\n  trace(%s)\nend.\n' "'after the flood'" >"$src/Flood.tvr"
printf 'program Other;\nbegin\nend.\n' >"$src/Other.tvr"
e2e_start_display
e2e_start_app "$src/Flood.tvr"
# The desktop's usual limit, which the program cannot raise.
prlimit --pid "$E2E_APP" --nofile=1024:1024
python3 "$(dirname "$0")/flood.py" "$E2E_APP" 1100 6 "$E2E_WORK/flood.txt" &
E2E_PIDS+=($!)
e2e_until 30 grep -q closed_after_hold "$E2E_WORK/flood.txt" || e2e_fail "the flood did not end: $(cat "$E2E_WORK/flood.txt" 2>&1)"
cat "$E2E_WORK/flood.txt"
read -r _ opened _ failed _ at_once <"$E2E_WORK/flood.txt"
after=$(awk '/closed_after_hold/ {print $2}' "$E2E_WORK/flood.txt")
((opened + failed == 1100 && at_once >= opened - 64)) || e2e_fail "the server held more than its cap"
((after == opened)) || e2e_fail "the server still holds $((opened - after)) idle connections"
kill -0 "$E2E_APP" || e2e_fail "the program ended during the flood"

# F9 shows the movie: its trace reaches the output list below the editor.
e2e_key F9
e2e_wait_file "$src/Flood.swf"
e2e_wait_window "^Preview$" >/dev/null
e2e_until 15 e2e_trace_listed || e2e_fail "the movie's trace did not come after the flood ($dark dark pixels)"

# Ctrl+O opens another file.
e2e_key ctrl+o
sleep 1
xdotool type --delay 10 "$src/Other.tvr"
e2e_key_here Return
e2e_until 10 xdotool search --onlyvisible --name "Other.tvr" >/dev/null || e2e_fail "Ctrl+O did not open Other.tvr"
kill -0 "$E2E_APP" || e2e_fail "the program ended"
grep -q "Too many open files" "$E2E_WORK/app.log" && e2e_fail "the program ran out of descriptors: $(grep -m1 'Too many' "$E2E_WORK/app.log")"
echo PASS
