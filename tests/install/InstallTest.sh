#!/usr/bin/env bash
# Installs into a temporary prefix and checks that the program, its desktop entry
# and its icon land where desktops look for them, and that the entry is valid.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

for file in bin/quirlpost share/applications/quirlpost.desktop \
            share/icons/hicolor/32x32/apps/quirlpost.xpm; do
    [ -f "$prefix/$file" ] || { echo "fehlt: $file"; exit 1; }
done
[ -x "$prefix/bin/quirlpost" ] || { echo "bin/quirlpost ist nicht ausführbar"; exit 1; }

entry=$prefix/share/applications/quirlpost.desktop
report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report"; exit 1; }
[ -z "$report" ] || { echo "$report"; exit 1; }
grep -qx 'Exec=quirlpost' "$entry"
grep -qx 'Icon=quirlpost' "$entry"
grep -qx 'Categories=Network;' "$entry"
grep -q '^Comment=.*SMS' "$entry"
head -c 9 "$prefix/share/icons/hicolor/32x32/apps/quirlpost.xpm" | grep -q '/\* XPM \*/'
echo "Installation geprüft"
