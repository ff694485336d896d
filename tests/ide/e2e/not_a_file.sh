#!/usr/bin/env bash
# A program that is a link to /dev/zero, or a FIFO, named on the command line, by a recent-files
# entry or in the open dialog: the program says it is no regular file, in little memory, and
# goes on working.
source "$(dirname "$0")/harness.sh"
TARVIC2=$1
e2e_start_display
ln -s /dev/zero "$E2E_WORK/zero.tvr"
mkfifo "$E2E_WORK/fifo.tvr"

message_shown() { e2e_message_shown && message=$E2E_MESSAGE; }
# Memory stays small: the file is refused, not read.
bounded() {
  local rss
  rss=$(ps -o rss= -p "$E2E_APP")
  ((rss < 600000)) || e2e_fail "$1: $((rss / 1024)) MB in use"
  echo "$1: $((rss / 1024)) MB in use"
}
dismiss() {
  xdotool windowactivate --sync "$message" 2>/dev/null || true
  e2e_key_here Return
  e2e_until 10 eval '! message_shown' || e2e_fail "$1: the message stayed"
  kill -0 "$E2E_APP" 2>/dev/null || e2e_fail "$1: the program ended"
}

e2e_start_app "$E2E_WORK/zero.tvr"
e2e_until 10 message_shown || e2e_fail "a link to /dev/zero: no message"
bounded "a link to /dev/zero"
dismiss "a link to /dev/zero"
e2e_key alt+F4
wait "$E2E_APP" || true

printf '[Projects]\nMRU=a\na=%s\n' "$E2E_WORK/fifo.tvr" >"$E2E_WORK/tree/bin/Tarvic2.ini"
e2e_start_app
e2e_until 10 message_shown || e2e_fail "a FIFO among the recent projects: no message"
bounded "a FIFO among the recent projects"
dismiss "a FIFO among the recent projects"

E2E_WINDOW=$(e2e_wait_window "^Tarvic 2")
e2e_key ctrl+o
sleep 1
xdotool type --delay 10 "$E2E_WORK/fifo.tvr"
e2e_key_here Return
e2e_until 10 message_shown || e2e_fail "a FIFO in the open dialog: no message"
bounded "a FIFO in the open dialog"
dismiss "a FIFO in the open dialog"
! xdotool search --onlyvisible --name "fifo.tvr" >/dev/null || e2e_fail "a tab was opened for the FIFO"
echo PASS
