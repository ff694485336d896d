#!/usr/bin/env bash
# The check as you type and completion, measured in-process on a display of its own (Xvfb):
# pause end to squiggle on programs of about 1,000 and 10,000 lines (goals: under 100 ms and
# 300 ms), Ctrl+Space to the list (under 50 ms), and keystrokes while checks run (none waits
# for a compile). A measurement, not a test: exits 0.
set -uo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j6 --target insight_bench >/dev/null || exit 0
# A display of its own (Xvfb and openbox) and a work folder, both gone at exit.
source tests/ide/display.sh
TARVIC_SCREEN=1280x1024x24 open_display
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
unset QT_QPA_PLATFORM
mkdir -p "$HOME"
# The benchmark's generator, with as many routines as make about 1,000 and 10,000 lines.
for routines in 42 357; do
  mkdir -p "$work/$routines"
  python3 -c "
import sys; sys.path.insert(0, 'tools/bench'); import bench
bench.generate('$work/$routines', $routines, 8, fpc=False)"
done
build/bin/insight_bench "$PWD/units" "$work/42/Bench.tvr" "$work/357/Bench.tvr"
exit 0
