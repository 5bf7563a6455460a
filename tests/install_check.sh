#!/usr/bin/env bash
# Checks the desktop integration and the package's documents: the .desktop
# file and the metainfo pass their validators, the changelog, the manual page
# and the metainfo name the project's version, and `cmake --install` into a
# scratch prefix puts exactly the expected files in place.
# Usage: install_check.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
id=de.kalvo_funk.kalvo
fail() { echo "FAIL: $*"; exit 1; }

desktop-file-validate "$src/resources/linux/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$src/resources/linux/$id.metainfo.xml" || fail "appstreamcli validate"
grep -qx 'Categories=Utility;HamRadio;' "$src/resources/linux/$id.desktop" || fail "categories"
grep -qx 'Comment=Logbuch für CB-Funkverbindungen mit Stationen, Karte und QSL-Karten' \
    "$src/resources/linux/$id.desktop" || fail "German comment"

# Software centres follow the rename from the id of versions up to 1.4.
grep -q '<id>de.kalvo_funk.Kalvo</id>' "$src/resources/linux/$id.metainfo.xml" || fail "old id in <provides>"

# One version everywhere: the project, the changelog, the metainfo's newest
# release and the manual page.
version=$(sed -n 's/^project(Kalvo VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || fail "project version"
[ "$(dpkg-parsechangelog -l "$src/resources/linux/changelog" -S Version)" = "$version" ] || fail "changelog version"
grep -q "<release version=\"$version\"" "$src/resources/linux/$id.metainfo.xml" || fail "metainfo release"
grep -q "^\.TH KALVO 1 .*\"Kalvo $version\"" "$src/resources/linux/kalvo.1" || fail "manual page version"
# Every screenshot the metainfo names is in the repository, at its size.
while read -r w h name; do
    file "$src/resources/linux/screenshots/$name" | grep -q "PNG image data, $w x $h" || fail "screenshot $name"
done < <(sed -n 's|.*width="\([0-9]*\)" height="\([0-9]*\)">https://www.kalvo-funk.de/screenshots/\(.*\)</image>|\1 \2 \3|p' \
    "$src/resources/linux/$id.metainfo.xml")
[ "$(grep -c '<screenshot[ >]' "$src/resources/linux/$id.metainfo.xml")" -ge 2 ] || fail "screenshots"
# The copyright file is machine-readable and names the licence of the
# pictures compiled into the program.
head -1 "$src/resources/linux/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' || fail "copyright format"
for pattern in 'resources/flags/\*' 'resources/icons/tb_\*.png' 'resources/jpg/1.jpg' 'resources/jpg/7.jpg'; do
    grep -q "$pattern" "$src/resources/linux/copyright" || fail "copyright lacks $pattern"
done
# man's own check of the page: no warning from groff.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z "$src/resources/linux/kalvo.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual page: $warnings"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
expected="bin/kalvo
share/applications/$id.desktop
share/doc/kalvo/changelog.gz
share/doc/kalvo/copyright
share/kalvo/Kalvo.html
share/man/man1/kalvo.1.gz
share/metainfo/$id.metainfo.xml"
for size in 16 22 24 32 48 64 96; do
    expected+=$'\n'"share/icons/hicolor/${size}x${size}/apps/$id.png"
done
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
if [ "$actual" != "$(sort <<<"$expected")" ]; then
    diff <(sort <<<"$expected") <(echo "$actual") || true
    fail "installed files differ"
fi
[ -x "$prefix/bin/kalvo" ] || fail "kalvo is not executable"
# The menu entry starts the installed program and shows its symbol.
grep -qx 'Exec=kalvo' "$prefix/share/applications/$id.desktop" || fail "Exec"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "Icon"
for size in 16 22 24 32 48 64 96; do
    file "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "PNG image data, $size x $size" ||
        fail "symbol $size"
done
# Compressed as Debian wants: best compression, no name or time stamp inside.
for f in share/doc/kalvo/changelog.gz share/man/man1/kalvo.1.gz; do
    gzip -t "$prefix/$f" || fail "$f is no gzip file"
    [ "$(od -An -tx1 -j3 -N5 "$prefix/$f" | tr -d ' ')" = "0000000000" ] || fail "$f has a name or time stamp"
done
cmp -s <(gzip -dc "$prefix/share/doc/kalvo/changelog.gz") "$src/resources/linux/changelog" || fail "changelog.gz"
cmp -s <(gzip -dc "$prefix/share/man/man1/kalvo.1.gz") "$src/resources/linux/kalvo.1" || fail "kalvo.1.gz"
echo "1 passed, 0 failed"
