#!/usr/bin/env bash
# Builds tvrc (release with debug information) and runs the compile-speed benchmark;
# options go to tools/bench/bench.py (--help lists them).
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tvrc >/dev/null
exec python3 tools/bench/bench.py "$@"
