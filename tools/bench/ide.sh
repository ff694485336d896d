#!/usr/bin/env bash
# The environment's benchmark, on a display of its own (Xvfb with openbox): start to window
# shown for the real program, then tools/bench/ide_bench.cpp in-process for F9 to the first
# frame, refreshes, a 100,000-line file and memory. A measurement, not a test: exits 0.
# Targets: start under 0.8 s, first movie under 1.5 s, later movies and refreshes under 300 ms,
# a 100,000-line file opened in under 1 s, and a 20 MB file of one line opened, moved in, typed
# into and saved in under 1 s each.
set -uo pipefail
cd "$(dirname "$0")/../.."
repeat=${1:-5}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j6 --target Tarvic2 ide_bench >/dev/null || exit 0
# A display of its own (Xvfb and openbox) and a work folder, both gone at exit.
source tests/ide/display.sh
TARVIC_SCREEN=1280x1024x24 open_display
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
unset QT_QPA_PLATFORM
mkdir -p "$HOME"
printf 'program Hello;\nbegin\n  trace(%s)\nend.\n' "'hello'" >"$work/Hello.tvr"

for ((i = 0; i < repeat; i++)); do
  start=$(date +%s%N)
  build/bin/Tarvic2 "$work/Hello.tvr" >/dev/null 2>&1 &
  app=$!
  until xdotool search --onlyvisible --name "^Tarvic 2" >/dev/null 2>&1; do sleep 0.005; done
  echo "start to window shown: $(( ($(date +%s%N) - start) / 1000000 )) ms"
  peak=$(awk '/VmRSS/{print $2}' /proc/$app/status)
  kill $app; wait $app 2>/dev/null
done
echo "memory of the started program: ${peak} KiB resident"
build/bin/ide_bench units
exit 0
