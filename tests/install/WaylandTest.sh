#!/usr/bin/env bash
# Starts the program in a Wayland session alone (a headless weston of its own,
# no X server reachable) and checks that its main window appears there, from
# the Wayland protocol the program speaks: install/WaylandTest.sh PROGRAM
# Ends with 77 (skipped) where weston cannot run.
set -euo pipefail
program=$1
work=$(mktemp -d)
chmod 700 "$work"
compositor=
client=
cleanup() {
    [ -n "$client" ] && kill "$client" 2>/dev/null
    [ -n "$compositor" ] && kill "$compositor" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if ! command -v weston >/dev/null; then
    echo "übersprungen: weston ist nicht installiert"
    exit 77
fi
XDG_RUNTIME_DIR=$work weston --backend=headless-backend.so --socket=quirlpost-test \
    --idle-time=0 >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do [ -S "$work/quirlpost-test" ] && break; sleep 0.1; done
if [ ! -S "$work/quirlpost-test" ]; then
    echo "übersprungen: weston startet hier nicht"
    cat "$work/weston.log"
    exit 77
fi

mkdir "$work/cwd"
(cd "$work/cwd" && exec env -u QT_QPA_PLATFORM DISPLAY=:93 XDG_RUNTIME_DIR="$work" \
    WAYLAND_DISPLAY=quirlpost-test WAYLAND_DEBUG=client "$program" >"$work/client.log" 2>&1) &
client=$!
for _ in $(seq 150); do
    if grep -q 'xdg_toplevel@[0-9]*\.set_title("Quirlpost")' "$work/client.log" &&
       grep -q 'wl_surface@[0-9]*\.attach(wl_buffer' "$work/client.log"; then
        echo "Hauptfenster unter Wayland gezeigt"
        exit 0
    fi
    kill -0 "$client" 2>/dev/null || break
    sleep 0.1
done
echo "kein Hauptfenster unter Wayland"
grep -v '^\[' "$work/client.log" | head -20
exit 1
