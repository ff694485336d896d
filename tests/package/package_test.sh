#!/bin/bash
# The Debian package as built: every file of the system in its installed place and nothing
# else, the control fields, lintian without an error, the menu entry without the "remove"
# action, and the postrm naming the files users left in the shared folder.
# usage: package_test.sh PACKAGE.deb SOURCE BUILD
set -uo pipefail
deb=$1 source=$2 build=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
version=$(sed -n 's/^set(TARVIC2_VERSION \(.*\))$/\1/p' "$source/ide/CMakeLists.txt")
[ "$(basename "$deb")" = "tarvic2_${version}_$(dpkg --print-architecture).deb" ] || fail "package named $(basename "$deb")"

# Control fields.
dpkg-deb -I "$deb" > "$work/info" || fail "dpkg-deb -I"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvic2 ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the system's is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
for name in Maintainer Section Homepage Description Installed-Size; do
    [ -n "$(field "$name")" ] || fail "no $name field"
done
depends=$(field Depends)
for library in libqt6webenginewidgets6 libqt6webenginecore6 libqscintilla2-qt6-15 libqt6widgets6 libqt6svg6; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] || fail "Depends lacks $library: $depends"
done
grep -q ' preinst ' "$work/info" && grep -q ' postrm ' "$work/info" || fail "maintainer scripts missing"

# Every file: the list in the package equals the one expected from the built tree.
expected() {
    local opt=opt/brenholt-works/tarvic2 var=var/opt/brenholt-works/tarvic2
    printf '%s\n' "$opt/bin/Tarvic2" "$opt/bin/Tarvic2.en_US" "$opt/share/icons/brenholt-works-tarvic2.svg" \
        "$var/units/Flash8.pas" usr/share/applications/brenholt-works-tarvic2.desktop \
        usr/share/mime/packages/brenholt-works-tarvic2.xml \
        usr/share/icons/hicolor/scalable/apps/brenholt-works-tarvic2.svg \
        usr/share/icons/hicolor/scalable/mimetypes/application-x-tarvic-project.svg \
        usr/share/doc/tarvic2/copyright usr/share/doc/tarvic2/changelog.gz usr/share/lintian/overrides/tarvic2
    (cd "$source/node_modules/@ruffle-rs/ruffle" && find . -type f -printf "$opt/share/ruffle/%P\n")
    (cd "$source/samples" && find . -type f ! -name '*.swf' -printf "$var/Exemples/%P\n")
}
expected | sort > "$work/expected"
dpkg-deb -c "$deb" > "$work/contents" || fail "dpkg-deb -c"
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./\(.*[^/]\)$|\1|p' | sort > "$work/listed"
diff "$work/expected" "$work/listed" > "$work/files.diff" || { fail "files differ (< expected, > packaged):"; cat "$work/files.diff"; }
grep -q '^-rwxr-xr-x root/root .* \./opt/brenholt-works/tarvic2/bin/Tarvic2$' "$work/contents" ||
    fail "bin/Tarvic2 is not root's 0755"
[ "$(awk '$1 !~ /^[d-]/' "$work/contents" | wc -l)" = 0 ] || fail "links or special files in the package"

# The files' contents: the built ones, the menu entry without the remove action.
dpkg-deb -x "$deb" "$work/root"
cmp -s "$work/root/opt/brenholt-works/tarvic2/bin/Tarvic2.en_US" "$build/bin/Tarvic2.en_US" || fail "Tarvic2.en_US differs"
cmp -s "$work/root/var/opt/brenholt-works/tarvic2/Exemples/Calc.tvr" "$source/samples/Calc.tvr" || fail "Calc.tvr differs"
entry=$work/root/usr/share/applications/brenholt-works-tarvic2.desktop
grep -qx 'Exec="/opt/brenholt-works/tarvic2/bin/Tarvic2" %f' "$entry" || fail "entry's Exec: $(grep Exec "$entry")"
grep -qx 'MimeType=application/x-tarvic-project;' "$entry" || fail "entry lacks the project type"
grep -qi 'remove\|^Actions=' "$entry" && fail "the menu entry offers removal: $(cat "$entry")"
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -q '<glob pattern="\*\.tvr"/>' "$work/root/usr/share/mime/packages/brenholt-works-tarvic2.xml" || fail "MIME glob"
objdump -h "$work/root/opt/brenholt-works/tarvic2/bin/Tarvic2" | grep -q '\.debug_' && fail "bin/Tarvic2 not stripped"

# lintian: no error (the layout below /opt is the system's own, overridden in the package).
lintian --no-tag-display-limit "$deb" > "$work/lintian" 2>&1
grep '^E:' "$work/lintian" && fail "lintian reports errors"

# postrm after a removal names what users left in the shared folder, escaped, and keeps it.
dpkg-deb -e "$deb" "$work/control"
shared=$work/machine/var/opt/brenholt-works/tarvic2
mkdir -p "$shared/Exemples/Mine" "$shared/units"
echo 'program Mine;' > "$shared/Exemples/Mine/Mine.tvr"
echo 'x' > "$shared/Exemples/"$'bad\nline'.tvr
TARVIC_ROOT=$work/machine sh "$work/control/postrm" remove > "$work/said" 2>&1 || fail "postrm remove failed"
grep -q "conservés" "$work/said" || fail "postrm says nothing of the kept files: $(cat "$work/said")"
grep -q "$shared/Exemples/Mine/Mine.tvr" "$work/said" || fail "postrm does not name Mine.tvr: $(cat "$work/said")"
grep -q "$shared/units" "$work/said" || fail "postrm does not name the empty folder left"
[ "$(grep -c . "$work/said")" = 4 ] || fail "a name broke a line: $(cat "$work/said")"
[ -f "$shared/Exemples/Mine/Mine.tvr" ] || fail "postrm removed a user's file"
# dpkg took the emptied /opt and /var/opt with the package's last folders: the system's own.
rm -rf "$work/machine/var/opt" "$work/machine/opt"
TARVIC_ROOT=$work/machine sh "$work/control/postrm" purge > "$work/said" 2>&1 || fail "postrm purge failed"
[ -s "$work/said" ] && fail "postrm speaks with nothing left: $(cat "$work/said")"
[ "$(cd "$work/machine" && find . | sort | tr '\n' ' ')" = ". ./opt ./var ./var/opt " ] ||
    fail "postrm left: $(cd "$work/machine" && find . | sort | tr '\n' ' ')"

[ "$failures" = 0 ] && echo "package: all checks passed"
[ "$failures" = 0 ]
