#!/usr/bin/env bash
# Starts the installed desktop entry's Exec line as a desktop menu would, from
# the home folder, on an Xvfb server of its own; saves the settings and the
# address book through the menu and the keyboard (xdotool), and checks that
# both files land in $XDG_DATA_HOME/quirlpost (by default
# ~/.local/share/quirlpost) and nothing in the home folder itself:
# install/LauncherTest.sh BUILD_DIR
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
program=
xvfb_pid=
cleanup() {
    [ -n "$program" ] && kill -- -"$program" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; [ -f "$work/log" ] && cat "$work/log"; exit 1; }

cmake --install "$build_dir" --prefix "$work/usr" >/dev/null
exec_line=$(sed -n 's/^Exec=//p' "$work/usr/share/applications/de.quirlpost.Quirlpost.desktop")

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
start_xvfb "$work/display"

# Waits up to ten seconds for a file.
await() {
    for _ in $(seq 100); do [ -e "$1" ] && return 0; sleep 0.1; done
    fail "nicht entstanden: $1"
}

# Opens the "Main" menu of `window`, goes down by the keys given, picks the
# entry and waits for the window titled `title`; tries again when a busy
# machine was slower than the keys.
open_from_menu() {
    local window=$1 down=$2 title=$3
    for _ in 1 2 3 4 5; do
        xdotool windowfocus --sync "$window" key alt+m
        sleep 0.5
        xdotool key $down Return
        if timeout 4 xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null; then
            sleep 0.5
            return 0
        fi
        xdotool key Escape
    done
    fail "$title öffnet sich nicht"
}

# One run of the menu entry with the given XDG_DATA_HOME ("" for none); the
# files must land in `folder`.
run_entry() {
    local data_home=$1 folder=$2 home=$work/home
    rm -rf "$home"
    mkdir -p "$home"
    # Every desktop session has a session bus; without one, libdbus would start
    # its own and leave ~/.dbus behind. The run is a process group of its own,
    # so that ending it ends the bus too.
    (cd "$home" && exec setsid env -i HOME="$home" PATH="$work/usr/bin:/usr/bin:/bin" DISPLAY="$DISPLAY" \
        ${data_home:+XDG_DATA_HOME="$data_home"} dbus-run-session -- $exec_line >"$work/log" 2>&1) &
    program=$!
    local window
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quirlpost$' | head -n 1)
    [ -n "$window" ] || fail "kein Hauptfenster"

    # Main > Adressbuch, then "Speichern" (sixth in the tab order) and Escape.
    open_from_menu "$window" "" Adressbuch
    xdotool key Tab Tab Tab Tab Tab space
    await "$folder/adressbuch"
    xdotool key Escape

    # Main > Einstellungen, then "Sichern und Schließen" (seventh in the tab order).
    open_from_menu "$window" Down Einstellungen
    xdotool key Tab Tab Tab Tab Tab Tab space
    await "$folder/config"

    kill -- -"$program"
    wait "$program" 2>/dev/null || true
    program=
    [ "$(cat "$folder/config")" = "$(printf '\r\n\r\n\r\n\r\nN\r')" ] || fail "config unerwartet"
    [ ! -s "$folder/adressbuch" ] || fail "adressbuch nicht leer"
    local left
    left=$(cd "$home" && find . -mindepth 1 -maxdepth 1 ! -name .local -printf '%f ')
    [ -z "$left" ] || fail "im Home-Ordner: $left"
}

run_entry "" "$work/home/.local/share/quirlpost"
run_entry "$work/data" "$work/data/quirlpost"
echo "Starter geprüft"
