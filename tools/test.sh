#!/usr/bin/env bash
# Sets up, builds and runs every test in three builds, as CI does: the full build (build/),
# the full build under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), and
# the libFuzzer targets with a short, fixed run of each (build-fuzz/, clang). The builds are
# the presets of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)

for preset in full asan fuzz; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done
