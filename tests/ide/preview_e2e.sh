#!/usr/bin/env bash
# The preview on a display of its own (Xvfb, with openbox managing its windows): compiles the
# movies of tests/ide/preview with tvrc, takes the headless player's picture of the first, and
# runs preview_e2e on them.
# usage: preview_e2e.sh TVRC PREVIEW_E2E REPOSITORY RUFFLE-FOLDER
set -euo pipefail
tvrc=$1 program=$2 repo=$3 ruffle=$4
source "$(dirname "$0")/display.sh"
open_display

# The movies lie in movies/; above.xml and Above.swf lie in the folder above them, out of their
# reach.
mkdir "$work/movies"
cp -r "$repo/tests/ide/preview/." "$work/movies/"
echo '<note>above the movie</note>' > "$work/above.xml"
for name in First Loads Second Hang media/Child Above; do "$tvrc" --units "$repo/units" "$work/movies/$name.tvr"; done
mv "$work/movies/Above.swf" "$work/Above.swf"
cp "$work/movies/First.swf" "$work/movies/my movie.swf"
printf 'CWS\x08\x40\x00\x00\x00not a deflate stream' > "$work/movies/Broken.swf"
# The program itself stands in for the external player, under a path with spaces.
mkdir "$work/my player"
ln -s "$(realpath "$program")" "$work/my player/stub player"
node "$repo/tools/tvrun/tvrun" --quiet 500 --png "$work/First.png" "$work/movies/First.swf" > /dev/null

unset QT_QPA_PLATFORM
# In the sanitizer build, leaks are looked for by the in-process tests (ide_tests): here Qt's
# platform plugins, unloaded at the end, leave allocations no frame of which can be named.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$program" "$work/movies" "$work/First.png" "$ruffle" "$work/my player/stub player"
