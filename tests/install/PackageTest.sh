#!/usr/bin/env bash
# Builds the Debian package from the build directory and checks it as a
# distribution would: dependencies found by dpkg-shlibdeps, everything under
# /usr, and no lintian error or warning: install/PackageTest.sh BUILD_DIR
set -euo pipefail
build_dir=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "$*"; exit 1; }

cpack -G DEB -B "$out" --config "$build_dir/CPackConfig.cmake" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; fail "cpack scheiterte"; }
deb=$(ls "$out"/quirlpost_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libc6 qt6-translations-l10n qt6-wayland; do
    grep -q "$needed" <<<"$depends" || fail "Depends ohne $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = 1.0 ] || fail "Version ist nicht 1.0"
# The description keeps its punctuation: no list separators, the button named.
description=$(dpkg-deb -f "$deb" Description)
grep -q "presses 'Senden'. The program drops" <<<"$description" || fail "Beschreibung verändert: $description"
if grep -q ';' <<<"$description"; then fail "Beschreibung mit Semikolon: $description"; fi
if dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/\|^\./$'; then
    fail "Dateien außerhalb von /usr"
fi

report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
if grep -qE '^[EW]: ' <<<"$report"; then fail "$report"; fi
echo "Paket geprüft${report:+; lintian meldet nur noch:
$report}"
