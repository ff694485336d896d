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
check "unwritable movie" 1 "^tvrc: error: Fatal: Cannot write file $dir/Locked.swf$" -- "$tvrc" "$dir/Locked.tvr"
expect "nothing left beside the movie" bash -c "[ -z \"\$(ls '$dir' | grep 'Locked.swf.')\" ]"

printf 'program P;\nbegin\n  trace(\n' >"$dir/Short.tvr"
check "editor text ends early" 1 '^tvrc: error: Unexpected end of file$' -- "$tvrc" --check "$dir/Short.tvr"

echo "tvrc: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
