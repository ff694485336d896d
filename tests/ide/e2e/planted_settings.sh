#!/usr/bin/env bash
# A project whose folder name holds line breaks and a "[Player]" section: once it has been
# opened and the program restarted, F9 plays the movie as before and runs no planted program.
source "$(dirname "$0")/harness.sh"
TARVIC2=$1
e2e_start_display
planted="$E2E_WORK/planted"
mkdir -p "$planted"
printf '#!/bin/sh\ntouch "%s/ran"\n' "$planted" >"$planted/evil.sh"
chmod +x "$planted/evil.sh"
folder="$E2E_WORK/p"$'\n'"[Player]"$'\n'"Path=$planted/evil.sh"$'\n'"Extern=1"$'\n'
mkdir -p "$folder"
printf 'program P;\nbegin\nend.\n' >"$folder/p.tvr"
e2e_start_app "$folder/p.tvr"
e2e_until 10 xdotool search --onlyvisible --name "p.tvr" >/dev/null || e2e_fail "p.tvr did not open"
e2e_key alt+F4
for _ in $(seq 100); do kill -0 "$E2E_APP" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$E2E_APP" 2>/dev/null || e2e_fail "the program did not end"
ini="$E2E_WORK/tree/bin/Tarvic2.ini"
! grep -q '^\[Player\]' "$ini" 2>/dev/null || e2e_fail "the settings gained a [Player] section: $(cat "$ini")"

src="$E2E_WORK/src"
mkdir -p "$src"
printf 'program Hello;\n{$FRAME_WIDTH 160}\n{$FRAME_HEIGHT 120}\nbegin\n  trace(%s)\nend.\n' "'hello'" >"$src/Hello.tvr"
e2e_start_app "$src/Hello.tvr"
e2e_until 10 xdotool search --onlyvisible --name "Hello.tvr" >/dev/null || e2e_fail "Hello.tvr did not open"
e2e_key F9
e2e_wait_file "$src/Hello.swf"
sleep 2
[[ ! -e $planted/ran ]] || e2e_fail "F9 ran the planted program"
echo PASS
