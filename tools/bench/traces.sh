#!/usr/bin/env bash
# The environment under misbehaving movies and peers, on a display of its own (Xvfb with
# openbox), in-process (tools/bench/trace_bench.cpp): memory during SECONDS of a movie tracing
# from setInterval, the time a key takes while a movie traces 4 MB lines, and memory during
# SECONDS of a peer flooding the preview's server. A measurement, not a test: exits 0.
# usage: tools/bench/traces.sh [SECONDS]
set -uo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j6 --target trace_bench >/dev/null || exit 0
source tests/ide/e2e/harness.sh
set +e
e2e_start_display
export HOME="$E2E_WORK/home" XDG_CONFIG_HOME="$E2E_WORK/home/.config"
mkdir -p "$HOME"
build/bin/trace_bench units "$seconds"
exit 0
