#!/usr/bin/env bash
# The balloon on a display of its own (Xvfb, with openbox managing the windows): runs the
# focus test of ide_tests there and keeps a screenshot of the screen while the balloon shows.
# usage: balloon_on_display.sh IDE_TESTS SCREENSHOT
set -euo pipefail
program=$1 shot=$2

source "$(dirname "$0")/display.sh"
open_display
rm -f "$shot"
# D-Bus and the X11 platform keep allocations to the end that a sanitized build reports as
# leaks; the same balloon code is leak-checked offscreen by ide_tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
QT_QPA_PLATFORM=xcb TARVIC_BALLOON_SHOT="$shot" \
  "$program" --gtest_filter=InfoBulle.MainWindowKeepsTheFocusOnADisplay 2>&1 |
  tee "$work/test.log"
grep -q '\[  PASSED  \] 1 test' "$work/test.log"
# The balloon was on the screen: the bottom right corner is not the empty (black) background.
corner=$(convert "$shot" -format '%[pixel:p{1010,755}]' info:)
echo "corner: $corner"
[ "$corner" != "black" ] && [ "$corner" != "srgb(0,0,0)" ]
