#!/usr/bin/env bash
# Installs into a temporary root and checks that the program, its launcher, its
# desktop entry, icons, metainfo, manual pages and licence land where desktops,
# software centres and `man` look for them, and that entry and metainfo are
# valid: install/InstallTest.sh BUILD_DIR
set -euo pipefail
build_dir=$1
id=de.quirlpost.Quirlpost
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
fail() { echo "$*"; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

files=(bin/quirlpost bin/quirlpost-launcher share/applications/$id.desktop
       share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/quirlpost.svg
       share/man/man1/quirlpost.1.gz share/man/de/man1/quirlpost.1.gz
       share/doc/quirlpost/copyright)
for size in 16 24 32 48 64 128 256; do
    files+=(share/icons/hicolor/${size}x$size/apps/quirlpost.png)
done
for file in "${files[@]}"; do
    [ -f "$prefix/$file" ] || fail "fehlt: $file"
done
for program in quirlpost quirlpost-launcher; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program ist nicht ausführbar"
done

# Each PNG has the size its folder names.
for size in 16 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x$size/apps/quirlpost.png
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$width x $height" = "$size x $size" ] || fail "$png ist $width x $height"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/quirlpost.svg" || fail "kein SVG"
grep -q 'MIT License' "$prefix/share/doc/quirlpost/copyright" || fail "Lizenz fehlt"

entry=$prefix/share/applications/$id.desktop
report=$(desktop-file-validate "$entry" 2>&1) || fail "$report"
[ -z "$report" ] || fail "$report"
grep -qx 'Exec=quirlpost-launcher' "$entry"
grep -qx 'Icon=quirlpost' "$entry"
grep -qx 'Categories=Network;' "$entry"

# No error and no warning; pedantic hints are not reported.
report=$(appstreamcli validate --no-net --no-color "$prefix/share/metainfo/$id.metainfo.xml" 2>&1) ||
    fail "$report"
if grep -qE '^[EW]:' <<<"$report"; then fail "$report"; fi

# A software centre's catalogue built from the installed tree lists the program
# with its icon.
out=$root/catalogue
appstreamcli compose --no-color --origin=quirlpost --result-root="$out" "$root" >/dev/null ||
    fail "appstreamcli compose scheiterte"
catalogue=$(zcat "$out/usr/share/swcatalog/xml/quirlpost.xml.gz")
grep -q "<id>$id</id>" <<<"$catalogue" || fail "Katalog ohne $id"
grep -q '<icon type="cached" width="64" height="64">' <<<"$catalogue" || fail "Katalog ohne Symbol"
[ -f "$out/usr/share/swcatalog/icons/quirlpost/64x64/$id.png" ] || fail "Symbol fehlt im Katalog"

for page in man1/quirlpost.1.gz de/man1/quirlpost.1.gz; do
    report=$(zcat "$prefix/share/man/$page" | groff -ww -z -man -K utf8 2>&1)
    [ -z "$report" ] || fail "$page: $report"
done
echo "Installation geprüft"
