#!/usr/bin/env bash
# The external player on a display of its own (Xvfb, with openbox managing the windows): a
# player started again in place of a known one leaves the keyboard with the window that had it.
# usage: player_on_display.sh IDE_TESTS
set -euo pipefail
program=$1

source "$(dirname "$0")/display.sh"
open_display
# D-Bus and the X11 platform keep allocations to the end that a sanitized build reports as leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
QT_QPA_PLATFORM=xcb "$program" --gtest_filter=PlayerOnDisplay.APlayerStartedAgainLeavesTheKeyboardWhereItWas 2>&1 |
  tee "$work/test.log"
grep -q '\[  PASSED  \] 1 test' "$work/test.log"
