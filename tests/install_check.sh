#!/usr/bin/env bash
# Checks the desktop integration: the .desktop file and the metainfo pass
# their validators, and `cmake --install` into a scratch prefix puts exactly
# the expected files in place. Usage: install_check.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
id=de.kalvo_funk.Kalvo
fail() { echo "FAIL: $*"; exit 1; }

desktop-file-validate "$src/resources/linux/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$src/resources/linux/$id.metainfo.xml" || fail "appstreamcli validate"
grep -qx 'Categories=Utility;HamRadio;' "$src/resources/linux/$id.desktop" || fail "categories"
grep -qx 'Comment=Logbuch für CB-Funkverbindungen mit Stationen, Karte und QSL-Karten' \
    "$src/resources/linux/$id.desktop" || fail "German comment"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
expected="bin/kalvo
share/applications/$id.desktop
share/kalvo/Kalvo.html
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
echo "1 passed, 0 failed"
