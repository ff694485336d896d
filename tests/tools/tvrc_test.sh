#!/usr/bin/env bash
# The command-line contract of tvrc: exit codes, diagnostics, and what it writes.
set -u
tvrc=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
passed=0
failed=0

# check NAME EXPECTED_STATUS EXPECTED_STDERR_REGEX -- COMMAND...
check() {
  local name=$1 status=$2 pattern=$3
  shift 4
  local err rc
  err=$("$@" 2>&1 >/dev/null)
  rc=$?
  if [ "$rc" -eq "$status" ] && grep -Eq -- "$pattern" <<<"$err"; then
    passed=$((passed + 1))
  else
    echo "FAIL $name: status $rc (wanted $status), stderr: $err"
    failed=$((failed + 1))
  fi
}

# expect NAME CONDITION...
expect() {
  local name=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL $name"; failed=$((failed + 1)); fi
}

printf 'program P;\nbegin\nend.\n' >"$dir/P.tvr"
printf 'program P;\nbegin\nend;\n' >"$dir/Bad.tvr"
printf 'unit Tools;\ninterface\nimplementation\nend.\n' >"$dir/Tools.pas"

check "no file" 2 '^tvrc: error: no FILE given' -- "$tvrc"
check "unknown option" 2 "unknown option '--fast'" -- "$tvrc" --fast "$dir/P.tvr"
check "bad code page" 2 "unknown code page" -- "$tvrc" --codepage latin9 "$dir/P.tvr"
check "missing file" 2 "^tvrc: error: cannot read $dir/None.tvr: No such file" -- "$tvrc" "$dir/None.tvr"
check "folder as file" 2 "cannot read .*: is a folder" -- "$tvrc" "$dir"
expect "help" bash -c "'$tvrc' --help | grep -q -- '--codepage NAME'"

check "compile" 0 '^$' -- "$tvrc" "$dir/P.tvr"
expect "movie written beside the source" test -s "$dir/P.swf"
expect "movie is CWS version 9" bash -c "head -c 4 '$dir/P.swf' | od -An -tx1 | grep -q '43 57 53 09'"

cp "$dir/P.swf" "$dir/P.old"
check "--check" 0 '^$' -- "$tvrc" --check "$dir/P.tvr"
expect "--check leaves the movie" cmp -s "$dir/P.swf" "$dir/P.old"
touch -d '2000-01-01' "$dir/P.swf"

printf 'old movie' >"$dir/Bad.swf"
check "compile error" 1 "^$dir/Bad.tvr:3:4: error C6364: \. expected$" -- "$tvrc" "$dir/Bad.tvr"
expect "a failed compile leaves the old movie" bash -c "[ \"\$(cat '$dir/Bad.swf')\" = 'old movie' ]"

check "unit check" 0 "^$dir/Tools.pas:4:4: note C4400: Unit is ok$" -- "$tvrc" "$dir/Tools.pas"
expect "a unit check writes nothing" test ! -e "$dir/Tools.swf"

mkdir "$dir/Locked.swf"
cp "$dir/P.tvr" "$dir/Locked.tvr"
ls -A "$dir" >"$dir.before"
check "unwritable movie says why" 1 "^tvrc: error: Fatal: Cannot write file $dir/Locked.swf: Is a directory$" -- "$tvrc" "$dir/Locked.tvr"
expect "nothing left beside the movie" bash -c "ls -A '$dir' | cmp -s - '$dir.before'"
rm -f "$dir.before"

printf 'program P;\nbegin\n  trace(\n' >"$dir/Short.tvr"
check "editor text ends early" 1 '^tvrc: error: Unexpected end of file$' -- "$tvrc" --check "$dir/Short.tvr"
printf 'program P;\n  { begin end.\n' >"$dir/Open.tvr"
check "an unclosed comment is shown where it began" 1 "^$dir/Open.tvr:2:3: error S0158: Unexpected end of file$" -- "$tvrc" --check "$dir/Open.tvr"
head -c 100 /dev/zero >"$dir/Zeros.tvr"
check "a file of NUL bytes" 1 "^$dir/Zeros.tvr:1:1: error S0158: Unexpected end of file$" -- "$tvrc" --check "$dir/Zeros.tvr"
printf '\xef\xbb\xbfprogram P;\nbegin\nend;\n' >"$dir/Bom.tvr"
check "a byte-order mark is skipped" 1 "^$dir/Bom.tvr:3:4: error C6364: \. expected$" -- "$tvrc" --check "$dir/Bom.tvr"
printf '\xef\xbb\xbfunit BomUnit;\ninterface\nimplementation\nend.\n' >"$dir/BomUnit.pas"
printf 'program P;\nuses BomUnit;\nbegin\nend.\n' >"$dir/UsesBom.tvr"
check "a unit with a byte-order mark" 0 '^$' -- "$tvrc" --check "$dir/UsesBom.tvr"

# A movie never replaces a file of its own compile: the source, a unit or a media file.
cp "$dir/P.tvr" "$dir/Self.swf"
check "source named like its movie" 1 \
  "^$dir/Self.swf:1:1: error C7050: The movie $dir/Self.swf would replace $dir/Self.swf, a file of this compile$" \
  -- "$tvrc" "$dir/Self.swf"
expect "the source is kept" cmp -s "$dir/Self.swf" "$dir/P.tvr"
mkdir "$dir/own"
printf 'unit Lib;\ninterface\nimplementation\nend.\n' >"$dir/own/Own.swf"
printf "program Own;\nuses Lib in 'Own.swf';\nbegin\nend.\n" >"$dir/own/Own.tvr"
check "unit named like the movie" 1 "^$dir/own/Own.tvr:2:22: error C7050: .* would replace $dir/own/Own.swf," -- "$tvrc" "$dir/own/Own.tvr"
expect "the unit is kept" grep -q '^unit Lib;' "$dir/own/Own.swf"
printf 'not a movie' >"$dir/own/Pic.swf"
printf "program Pic;\n{\$JPEG pic 'Pic.swf'}\nbegin\nend.\n" >"$dir/own/Pic.tvr"
check "picture named like the movie" 1 "^$dir/own/Pic.tvr:2:12: error C7050: " -- "$tvrc" "$dir/own/Pic.tvr"
expect "the picture is kept" grep -q '^not a movie$' "$dir/own/Pic.swf"
check "--check writes nothing, so nothing to refuse" 0 '^$' -- "$tvrc" --check "$dir/own/Pic.tvr"

# FILE, units and media files are read only when they are regular files, and a pipe is
# never waited on.
check "a device as FILE" 2 "^tvrc: error: cannot read /dev/zero: not a regular file$" -- timeout 20 "$tvrc" /dev/zero
mkfifo "$dir/Pipe.tvr" "$dir/pipe.jpg" "$dir/Piped.pas"
check "a pipe as FILE" 2 "^tvrc: error: cannot read $dir/Pipe.tvr: not a regular file$" -- timeout 20 "$tvrc" "$dir/Pipe.tvr"
printf "program M;\n{\$JPEG pic 'pipe.jpg'}\nbegin\nend.\n" >"$dir/M.tvr"
check "a pipe as a picture" 1 "^$dir/M.tvr:2:12: error C0798: Access denied to \"pipe.jpg\"$" -- timeout 20 "$tvrc" "$dir/M.tvr"
printf "program M2;\nuses Piped;\nbegin\nend.\n" >"$dir/M2.tvr"
check "a pipe as a unit" 1 "^$dir/M2.tvr:2:11: error C4194: " -- timeout 20 "$tvrc" "$dir/M2.tvr"
rm -f "$dir/Pipe.tvr" "$dir/pipe.jpg" "$dir/Piped.pas"

# Without threads to spare, the compressor works alone and writes the same bytes.
mkdir "$dir/threads"
head -c 300000 /dev/urandom >"$dir/threads/big.jpg"
printf "program Big;\n{\$JPEG pic 'big.jpg'}\nbegin\nend.\n" >"$dir/threads/Big.tvr"
"$tvrc" "$dir/threads/Big.tvr" && mv "$dir/threads/Big.swf" "$dir/threads/Many.swf"
if bash -c "ulimit -v 40000; exec '$tvrc' --help" >/dev/null 2>&1; then
  check "no thread can be created" 0 '^$' -- bash -c "ulimit -v 40000; exec '$tvrc' '$dir/threads/Big.tvr'"
  expect "the same movie without threads" cmp -s "$dir/threads/Big.swf" "$dir/threads/Many.swf"
else
  echo "skipped: tvrc does not start in 40 MB of address space (a sanitizer build)"
fi
rm -rf "$dir/threads"

# An interrupted compile leaves no temporary file beside the movie: told to end while the
# movie is being written, it finishes the file or removes it first.
mkdir "$dir/signal"
head -c 60000000 /dev/urandom >"$dir/signal/big.jpg"
printf "program Sig;\n{\$JPEG pic 'big.jpg'}\nbegin\nend.\n" >"$dir/signal/Sig.tvr"
interrupted() {
  shopt -s nullglob dotglob
  "$tvrc" "$dir/signal/Sig.tvr" &
  local pid=$! entries
  while kill -0 "$pid" 2>/dev/null; do
    entries=("$dir/signal"/*)
    if [ ${#entries[@]} -gt 2 ]; then kill -TERM "$pid"; break; fi
  done
  wait "$pid"
  entries=("$dir/signal"/*)
  for e in "${entries[@]}"; do
    case "${e##*/}" in Sig.tvr | big.jpg | Sig.swf) ;; *) echo "left: ${e##*/}"; return 1 ;; esac
  done
}
expect "SIGTERM while writing leaves no temporary file" interrupted
rm -rf "$dir/signal"

# Publishing: --publish's usage; then the folder gets the movie and its page, and nothing is
# written beside FILE.
check "--publish needs a folder" 2 "^tvrc: error: --publish needs a folder" -- "$tvrc" "$dir/pub/Pub.tvr" --publish
check "--publish with --check" 2 "exclude each other" -- "$tvrc" --check --publish "$dir/web" "$dir/pub/Pub.tvr"
# Publishing needs the player's files beside tvrc (share/ruffle), which a build without the
# npm packages (the dev preset) does not have.
if [ -e "$(dirname "$tvrc")/share/ruffle/ruffle.js" ]; then
  mkdir "$dir/pub"
  printf "program Pub;\nbegin\n  trace('Pub.txt')\nend.\n" >"$dir/pub/Pub.tvr"
  printf 'text' >"$dir/pub/Pub.txt"
  expect "publish lists the media" bash -c "[ \"\$('$tvrc' --publish '$dir/web' '$dir/pub/Pub.tvr')\" = \"published $dir/web/index.html (Pub.swf)
media: Pub.txt\" ]"
  expect "the folder has the movie, the page and the player" test -s "$dir/web/Pub.swf" -a -s "$dir/web/index.html" -a -s "$dir/web/ruffle/ruffle.js"
  expect "nothing beside the published source" bash -c "[ \"\$(ls '$dir/pub')\" = \"Pub.tvr
Pub.txt\" ]"
  check "a unit is not published" 1 "^tvrc: error: $dir/Tools.pas is a unit: only a program can be published$" -- "$tvrc" --publish "$dir/web2" "$dir/Tools.pas"
  check "a folder without its parent" 1 "^tvrc: error: cannot write $dir/none/web: No such file or directory$" -- "$tvrc" --publish "$dir/none/web" "$dir/pub/Pub.tvr"
  rm -rf "$dir/pub" "$dir/web"
else
  echo "skipped: publishing, without the player's files beside tvrc"
fi

# Bad usage and how diagnostics read.
check "--units naming no folder" 2 "^tvrc: error: --units $dir/P.tvr: not a folder$" -- "$tvrc" --units "$dir/P.tvr" "$dir/P.tvr"
check "--units naming nothing" 2 "not a folder" -- "$tvrc" --units "$dir/none" "$dir/P.tvr"
forged="Bad.tvr:1:1: error X: forged"
cp "$dir/Bad.tvr" "$dir/Line
$forged.tvr"
check "a control character in a file name is escaped" 1 \
  "^$dir/Line\\\\nBad.tvr:1:1: error X: forged.tvr:3:4: error C6364: \. expected$" \
  -- "$tvrc" "$dir/Line
$forged.tvr"
expect "one line for one diagnostic" bash -c "[ \$('$tvrc' '$dir/Line
$forged.tvr' 2>&1 | wc -l) -eq 1 ]"
check "a tab in a name" 2 "^tvrc: error: unknown option '--x\\\\tz'$" -- "$tvrc" "--x	z" "$dir/P.tvr"

echo "tvrc: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
