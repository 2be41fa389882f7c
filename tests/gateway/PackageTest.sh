#!/usr/bin/env bash
# Builds both Debian packages from the build directory and checks the
# gateway's as a distribution would: dependencies, its files under /usr, a
# service unit that systemd-analyze accepts, and no lintian error or warning;
# the desktop package keeps its name beside it: gateway/PackageTest.sh BUILD_DIR
set -euo pipefail
build_dir=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "$*"; exit 1; }

cpack -G DEB -B "$out" --config "$build_dir/CPackConfig.cmake" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; fail "cpack scheiterte"; }
ls "$out"/quirlpost_1.0_*.deb >/dev/null || fail "kein Paket quirlpost neben dem Gateway: $(ls "$out")"
deb=$(ls "$out"/quirlpost-gateway_*.deb)

[ "$(dpkg-deb -f "$deb" Package)" = quirlpost-gateway ] || fail "Paketname ist nicht quirlpost-gateway"
[ "$(dpkg-deb -f "$deb" Version)" = 1.0 ] || fail "Version ist nicht 1.0"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in gammu-smsd systemd libc6; do
    grep -q "$needed" <<<"$depends" || fail "Depends ohne $needed: $depends"
done
if grep -qi 'qt6\|libgammu' <<<"$depends"; then fail "Gateway hängt an Qt oder libGammu: $depends"; fi

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for needed in ./usr/bin/quirlpost-gateway ./usr/lib/systemd/system/quirlpost-gateway.service \
              ./usr/lib/sysusers.d/quirlpost-gateway.conf ./usr/lib/tmpfiles.d/quirlpost-gateway.conf \
              ./usr/share/man/man1/quirlpost-gateway.1.gz ./usr/share/man/de/man1/quirlpost-gateway.1.gz \
              ./usr/share/doc/quirlpost-gateway/copyright; do
    grep -qx "$needed" <<<"$files" || fail "$needed fehlt im Paket"
done
if grep -v '^\./usr/\|^\./$' <<<"$files"; then fail "Dateien außerhalb von /usr"; fi

root="$out/root"
dpkg-deb -x "$deb" "$root"
unit="$root/usr/lib/systemd/system/quirlpost-gateway.service"
# The unit as installed, with its program where the package was unpacked.
sed "s#/usr/bin/quirlpost-gateway#$root/usr/bin/quirlpost-gateway#" "$unit" >"$out/quirlpost-gateway.service"
MANPATH="$root/usr/share/man" systemd-analyze verify "$out/quirlpost-gateway.service" ||
    fail "systemd-analyze verify lehnt die Unit ab"
exposure=$(systemd-analyze security --offline=true "$unit" 2>&1 | grep 'Overall exposure level') ||
    fail "systemd-analyze security lief nicht"
grep -qE ' (OK|SAFE) ' <<<"$exposure" || fail "$exposure"

report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
if grep -qE '^[EW]: ' <<<"$report"; then fail "$report"; fi
echo "Gateway-Paket geprüft; $exposure${report:+; lintian meldet nur noch:
$report}"
