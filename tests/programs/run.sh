#!/usr/bin/env bash
# Runtime tests: compiles every tests/programs/NAME.tvr plainly, with --obfuscate and with
# --no-optimize, checks every movie with the independent SWF and AVM1 parsers, plays them
# all in one headless player run (with the input script NAME.input, if any) and compares
# each movie's traces with NAME.out.
set -u
tvrc=$1
work=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
programs="$root/tests/programs"
variants=(plain obfuscate no-optimize)

rm -rf "$work"
mkdir -p "$work/traces"
cp "$programs"/*.pas "$work/" 2>/dev/null || true
[ -d "$programs/lib" ] && cp -r "$programs/lib" "$work/"  # units named with "in 'lib\..."
cp -r "$programs/fixtures" "$work/" 2>/dev/null || true

movies=()
failed=0
passed=0
for src in "$programs"/*.tvr; do
  name=$(basename "$src" .tvr)
  for variant in "${variants[@]}"; do
    copy="$work/$name.$variant.tvr"
    cp "$src" "$copy"
    [ -f "$programs/$name.input" ] && cp "$programs/$name.input" "$work/$name.$variant.input"  # tvrun plays it to the movie
    flags=()
    [ "$variant" = plain ] || flags=("--$variant")
    if "$tvrc" "${flags[@]}" "$copy"; then
      movies+=("$work/$name.$variant.swf")
    else
      echo "FAIL $name ($variant): did not compile"
      failed=$((failed + 1))
    fi
  done
done

if [ ${#movies[@]} -gt 0 ]; then
  node "$root/tools/tvrun/swfcheck" "${movies[@]}" || { echo "FAIL: a movie does not parse"; failed=$((failed + 1)); }
  node "$root/tools/tvrun/tvrun" --trace-dir "$work/traces" "${movies[@]}" >/dev/null ||
    echo "tvrun reported a failing movie"
fi

for movie in "${movies[@]}"; do
  stem=$(basename "$movie" .swf)
  name=${stem%.*}
  if diff -u "$programs/$name.out" "$work/traces/$stem.trace" >"$work/$stem.diff" 2>&1; then
    passed=$((passed + 1))
  else
    echo "FAIL $stem: traces differ from $name.out"
    cat "$work/$stem.diff"
    failed=$((failed + 1))
  fi
done

echo "runtime: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
