#!/usr/bin/env bash
# tvunzip on archives made by Debian's zip: a good one comes out identical with exit 0, a
# damaged one gives its result code and exit 1.
set -euo pipefail
tvunzip=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/src/Exemples/DORAZ"
printf 'program Car;\nbegin\nend.\n' > "$work/src/Exemples/DORAZ/Car.tvr"
head -c 100000 /dev/urandom > "$work/src/random.bin"
seq 1 20000 > "$work/src/numbers.txt"
(cd "$work/src" && zip -q -r "$work/good.zip" . && zip -q -0 "$work/stored.zip" numbers.txt)

"$tvunzip" "$work/good.zip" "$work/out" > "$work/listing" || fail "good archive: exit $?"
diff -r "$work/src" "$work/out" || fail "extracted tree differs"
grep -q $'^numbers.txt\tdeflated (8)\t108894\t0$' "$work/listing" || fail "listing: $(cat "$work/listing")"
[ "$(tail -n 1 "$work/listing")" = "result 0" ] || fail "last line: $(tail -n 1 "$work/listing")"

# Damage a byte of the stored data: the CRC check fails.
cp "$work/stored.zip" "$work/bad.zip"
printf 'X' | dd of="$work/bad.zip" bs=1 seek=500 conv=notrunc status=none
if "$tvunzip" "$work/bad.zip" "$work/out2" > "$work/listing2"; then fail "damaged archive succeeded"; fi
[ "$(tail -n 1 "$work/listing2")" = "result -1" ] || fail "damaged: $(cat "$work/listing2")"

# A name holding a line break, a tab and an escape sequence: one line, written escaped; the
# file itself comes out under its real name.
mkdir -p "$work/odd"
printf 'x' > "$work/odd/"$'a\nresult 0\tb\e[31m.txt'
(cd "$work/odd" && zip -q "$work/odd.zip" ./*)
"$tvunzip" "$work/odd.zip" "$work/out4" > "$work/listing4" || fail "odd names: exit $?"
[ "$(cat "$work/listing4")" = $'a\\nresult 0\\tb\\x1b[31m.txt\tstored (0)\t1\t0\nresult 0' ] ||
    fail "odd names: $(od -c "$work/listing4")"
[ -f "$work/out4/"$'a\nresult 0\tb\e[31m.txt' ] || fail "odd name not extracted"

if "$tvunzip" 2>/dev/null; then fail "no arguments succeeded"; fi
if "$tvunzip" "$work/missing.zip" "$work/out3" 2>/dev/null; then fail "missing archive succeeded"; fi
echo "tvunzip: ok"
