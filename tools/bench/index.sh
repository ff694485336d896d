#!/bin/sh
# What the symbol index costs a check compile, on the benchmark's generated programs of
# about 1,000, 10,000 and 100,000 lines and on a program naming the player's unit.
#   tools/bench/index.sh [--repeat 5]
set -eu
cd "$(dirname "$0")/../.."
repeat=5
[ "${1:-}" = "--repeat" ] && repeat=$2
[ -f build/compiler/libtarvic_compiler.a ] || { echo "index: build first (cmake --build build)"; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvic-index-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
layers=""
for layer in compiler codegen semantics switches actions movie source; do
    layers="$layers build/compiler/libtarvic_$layer.a"
done
g++ -O2 -std=c++20 -I . -o "$work/index_bench" tools/bench/index_bench.cpp $layers \
    $(pkg-config --libs zlib freetype2 fontconfig) -pthread
for lines in 1000 10000 100000; do
    mkdir -p "$work/$lines"
    python3 -c "
import sys; sys.path.insert(0, 'tools/bench'); import bench
bench.generate('$work/$lines', max(10, $lines // 31), 8, fpc=False)"
    printf '%6s lines: ' "$lines"
    "$work/index_bench" "$work/$lines/Bench.tvr" "$PWD/units/" "$repeat"
done
