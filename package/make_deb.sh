#!/bin/bash
# Makes the Debian package of the whole system from the built tree, with dpkg's own tools:
# the installed layout staged below a work folder, Depends computed by dpkg-shlibdeps from the
# environment's program, the control file and maintainer scripts, then dpkg-deb.
# usage: make_deb.sh SOURCE BUILD VERSION FILES_TOOL OUTPUT_FOLDER
#   FILES_TOOL writes the desktop entry, the MIME type and the icons below a folder.
set -euo pipefail
umask 022
source=$1 build=$2 version=$3 files_tool=$4 out=$5
arch=$(dpkg --print-architecture)
work=$out/work
stage=$work/debian/tarvic2
rm -rf "$work"
mkdir -p "$stage"

install_tree() {  # install_tree FROM TO: a folder's files, 0644, folders 0755, no movies
    local from=$1 to=$2
    (cd "$from" && find . -type f ! -name '*.swf' -print0) | while IFS= read -r -d '' file; do
        install -D -m 0644 "$from/$file" "$to/$file"
    done
}

prefix=$stage/opt/brenholt-works/tarvic2
install -D -m 0755 "$build/bin/Tarvic2" "$prefix/bin/Tarvic2"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$prefix/bin/Tarvic2"
install -D -m 0644 "$build/bin/Tarvic2.en_US" "$prefix/bin/Tarvic2.en_US"
install_tree "$source/node_modules/@ruffle-rs/ruffle" "$prefix/share/ruffle"
install -D -m 0644 "$source/ide/resources/tarvic2.svg" "$prefix/share/icons/brenholt-works-tarvic2.svg"

shared=$stage/var/opt/brenholt-works/tarvic2
install -D -m 0644 "$source/units/Flash8.pas" "$shared/units/Flash8.pas"
install_tree "$source/samples" "$shared/Exemples"

"$files_tool" "$stage"
doc=$stage/usr/share/doc/tarvic2
install -D -m 0644 "$source/package/debian/copyright" "$doc/copyright"
sed "s/@VERSION@/$version/" "$source/package/debian/changelog" | gzip -9n > "$doc/changelog.gz"
chmod 0644 "$doc/changelog.gz"
install -D -m 0644 "$source/package/debian/lintian-overrides" "$stage/usr/share/lintian/overrides/tarvic2"

# dpkg-shlibdeps reads the source package's control file from debian/ of its working folder.
printf 'Source: tarvic2\n\nPackage: tarvic2\nArchitecture: any\n' > "$work/debian/control"
shlibs=$(cd "$work" && dpkg-shlibdeps -O -e "debian/tarvic2/opt/brenholt-works/tarvic2/bin/Tarvic2" 2>/dev/null)
depends=${shlibs#shlibs:Depends=}
[ -n "$depends" ] && [ "$depends" != "$shlibs" ] || { echo "make_deb.sh: dpkg-shlibdeps gave no dependencies" >&2; exit 1; }
# The window and file icons are SVG pictures, read by Qt's SVG image plugin.
depends="$depends, libqt6svg6"

size=$(du -sk --apparent-size "$stage" | cut -f1)
mkdir -p "$stage/DEBIAN"
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
    "$source/package/debian/control" > "$stage/DEBIAN/control"
for script in preinst postrm; do
    install -m 0755 "$source/package/debian/$script" "$stage/DEBIAN/$script"
done
(cd "$stage" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 md5sum) \
    > "$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/md5sums" "$stage/DEBIAN/control"

package=$out/tarvic2_${version}_${arch}.deb
# A light xz level: the package is rebuilt whenever the environment is (0.6 s, against 10 s
# for 1.6 MB less at the default level).
dpkg-deb --root-owner-group -Zxz -z1 --build "$stage" "$package.tmp" >/dev/null
mv "$package.tmp" "$package"
echo "$package"
