#!/usr/bin/env bash
# Walks the road of one message by keyboard alone, as a blind user would, with
# orca, the screen reader users run, and checks from orca's debug log what it
# spoke: every settings field with its label and role, the dialogs as dialogs,
# each outcome of the status line, the chosen recipient, the failure of a sent
# message as the real gateway learns it from a real Gammu SMSD, and the About
# texts. Runs in a session bus of its own, on its own Xvfb with openbox, with
# speech-dispatcher's dummy output:
# OrcaRoadTest.sh QUIRLPOST QUIRLPOST_GATEWAY FAKE_MODEM_SCRIPT
# Exit code 77 (skipped) where orca or the tools around it are not installed.
set -euo pipefail
program=$(realpath "$1")
gateway=$(realpath "$2")
modem=$(realpath "$3")
for tool in orca speech-dispatcher openbox Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher \
    gammu-smsd; do
    command -v "$tool" >/dev/null || { echo "übersprungen: $tool fehlt"; exit 77; }
done
if [ -z "${QUIRLPOST_ORCA_SESSION:-}" ]; then
    exec env QUIRLPOST_ORCA_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # orca starts speech-dispatcher itself, with its socket in this run's folder.
    pkill -f "$work/run/speech-dispatcher" 2>/dev/null || true
    wait 2>/dev/null || true
    [ -n "$keep" ] || rm -rf "$work"
}
keep=${QUIRLPOST_ORCA_KEEP:-}
trap cleanup EXIT
app=
fail() {
    echo "$*"
    echo "--- gesprochen:"
    spoken
    # What the program and orca were doing at that moment, for a failure seen
    # on another machine: each thread's state and where it waits.
    echo "--- Programm:"
    if [ -n "$app" ] && [ -d "/proc/$app" ]; then
        for task in /proc/"$app"/task/*; do
            echo "$(cut -d' ' -f2,3 "$task/stat") $(cat "$task/wchan" 2>/dev/null)"
        done
    else
        echo "läuft nicht"
    fi
    tail -n 5 "$work/app.log" 2>/dev/null || true
    echo "--- orca zuletzt:"
    tail -n 30 "$work/orca.log" 2>/dev/null || true
    if [ -f "$work/gateway.log" ]; then
        echo "--- Gateway:"
        tail -n 10 "$work/gateway.log"
        echo "--- SMSD:"
        tail -n 10 "$work/smsd/smsd.log" 2>/dev/null || true
    fi
    exit 1
}

export HOME=$work/home XDG_RUNTIME_DIR=$work/run LANG=C.UTF-8 LANGUAGE=C
mkdir -p "$HOME/.config/speech-dispatcher" "$XDG_RUNTIME_DIR" "$work/app/spool"
chmod 700 "$XDG_RUNTIME_DIR"
# Speech goes to the dummy module through libao's null driver: no sound card
# needed, and orca logs every utterance as it would speak it.
printf 'AudioOutputMethod "libao"\nAddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n' \
    >"$HOME/.config/speech-dispatcher/speechd.conf"
echo default_driver=null >"$HOME/.libao"
# No braille display here: orca would wait for one at the first focus on a
# text, so its braille library is hidden from it.
mkdir -p "$work/nobraille"
echo 'raise ImportError("no braille display in this test")' >"$work/nobraille/brlapi.py"
# orca writes its debug log through a block-buffered file, so what it spoke last
# would sit in the buffer while the test waits for it: the log is opened
# line-buffered instead.
cat >"$work/nobraille/sitecustomize.py" <<PYTHON
import builtins
_open = builtins.open
def _line_buffered_log(file, mode="r", buffering=-1, *args, **kwargs):
    if file == "$work/orca.log":
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)
builtins.open = _line_buffered_log
PYTHON
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
start_xvfb "$work/display"
pids+=("$xvfb_pid")
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
PYTHONPATH="$work/nobraille" orca --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 &
pids+=($!)

# What orca spoke so far, one utterance a line.
spoken() { sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)' *{'established.*$/\1/p" "$work/orca.log" 2>/dev/null || true; }
# Waits up to 60 seconds (or HEAR_SECONDS) until orca has spoken a line
# holding `text` after the line heard last: on a busy machine orca works
# through its events seconds late, but in order.
mark=0
hear() {
    local at end=$((SECONDS + ${HEAR_SECONDS:-60}))
    while [ "$SECONDS" -lt "$end" ]; do
        at=$(spoken | tail -n +"$((mark + 1))" | grep -nF -- "$1" | head -n 1 | cut -d: -f1 || true)
        if [ -n "$at" ]; then
            mark=$((mark + at))
            return 0
        fi
        sleep 0.1
    done
    fail "nicht gesprochen: $1"
}
# Keys one by one; chords with Alt are held a moment, as orca misses instant ones.
keys() { for key in "$@"; do xdotool key "$key"; sleep 0.7; done; }
alt() { xdotool keydown alt; sleep 0.15; xdotool key "$1"; sleep 0.15; xdotool keyup alt; sleep 0.3; }

hear "Screen reader on"
cd "$work/app"
printf '0171555\r\nspool\r\n\r\n -- Gruss\r\nN\r\n' >config
printf '0172999 Anna Berg\r\n0173888 Bernd\r\n' >adressbuch
QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app=$!
pids+=("$app")
timeout 20 xdotool search --sync --onlyvisible --name '^Quirlpost$' >/dev/null || fail "kein Hauptfenster"
# The message field has the focus; the window may appear before orca follows
# it, so the field is visited once more.
sleep 1
keys Tab shift+Tab
hear "Nachricht text"

# The settings: every field by its label, role and whole content, the saving spoken.
alt m; keys e
hear "Einstellungen dialog"
hear "Absender Nr.: text"
hear "0171555."
keys Tab; hear "SENDEN-Path: text"; hear "spool selected"
keys Tab; hear "Log-Datei (ohne Path!): text"
keys Tab; hear "Signatur: text"; hear " -- Gruss selected"
keys Tab; hear "Immer sofort senden. (Keine Sendebestätigung) check box"
alt u; hear "Einstellungen gespeichert"

# The address book: a new entry, saved.
alt m; keys a
hear "Adressbuch dialog"
hear "Rufnummer text"
keys 0 1 7 4 Tab; hear "Beschreibung text"
keys C a r a; alt h; alt s
hear "Adressbuch gespeichert"
# A save that is refused is spoken too: the book has a second name now.
ln adressbuch adressbuch.zweitname
keys shift+Tab; keys 5 Tab D o r a; alt h; alt s
hear "Adressbuch nicht gespeichert: harte Links"
rm adressbuch.zweitname
keys Escape; hear "Nachricht text"

# A recipient chosen from the list: Tab reads the entry it lands on, and the
# choice itself is spoken at once, before the focus moves on.
keys Tab; hear "Adressbuch"; hear "0172999 Anna Berg"
keys Down Return
hear "Empfänger: 0173888 Bernd"
keys Tab

# A message sent at once through the send-time dialog.
keys shift+Tab shift+Tab; hear "Nachricht text"
keys H a l l o; alt s
hear "Sendebestätigung dialog"
alt g
hear "Sendeauftrag erstellt"
[ "$(ls spool | wc -l)" = 1 ] || fail "kein Sendeauftrag im Spool"

# One at 18:00, for the recipient chosen again.
keys Tab; hear "Adressbuch"
keys Down Return
keys shift+Tab; keys T s c h u e s s; alt s
hear "Sendebestätigung dialog"
alt 1; alt g
hear "Sendeauftrag erstellt"
[ "$(ls spool | wc -l)" = 2 ] || fail "kein zweiter Sendeauftrag im Spool"
grep -q "AB_UHRZEIT = 18:00" spool/* || fail "kein Sendeauftrag für 18:00"

# Refused sends are spoken: nothing to send, and no spool directory.
alt s; hear "SMS Text oder Adressat fehlt"
mv spool spool.weg
keys Tab; hear "Adressbuch"
keys Down Return
keys shift+Tab; keys N o c h; alt s
hear "Sendebestätigung dialog"
alt g
hear "Sendeauftrag nicht erstellt: Verzeichnis fehlt"
# The dialog stays open for another try; back in the main window the
# message field has the focus again. (Orca names the window itself only when
# its activation reaches it before the focus does.)
alt z; hear "Nachricht text"

# The first message goes to a number the modem refuses: the real gateway
# hands it to a real SMSD on a modem through Gammu's AT driver, SMSD fails
# three times, and the status line says so as soon as the program reads the
# job's status record; orca speaks it.
mv spool.weg spool
mkdir -p "$work/smsd/inbox" "$work/smsd/outbox" "$work/smsd/sent" "$work/smsd/error"
python3 "$modem" --link "$work/modem" --fail-number 0173888 --log "$work/modem.log" &
pids+=($!)
for _ in $(seq 50); do [ -e "$work/modem" ] && break; sleep 0.1; done
cat >"$work/smsd/smsdrc" <<SMSDRC
[gammu]
model = at
connection = at
device = $work/modem

[smsd]
service = files
inboxpath = $work/smsd/inbox/
outboxpath = $work/smsd/outbox/
sentsmspath = $work/smsd/sent/
errorsmspath = $work/smsd/error/
logfile = $work/smsd/smsd.log
debuglevel = 1
commtimeout = 1
sendtimeout = 10
loopsleep = 1
checkbattery = 0
checksignal = 0
checknetwork = 0
PIN = 1234
SMSDRC
gammu-smsd -c "$work/smsd/smsdrc" >"$work/smsd.out" 2>&1 &
pids+=($!)
"$gateway" --smsdrc "$work/smsd/smsdrc" "$work/app/spool" >"$work/gateway.log" 2>&1 &
pids+=($!)
# SMSD starts on the modem, tries three times, the program reads the record:
# on a busy machine that takes a while.
HEAR_SECONDS=180 hear "SMS an Bernd nicht gesendet: Error getting send status of message"

# The About window's texts.
alt h; keys b
hear "Version 1.0 Autor: Max Muster"
echo "orca hat den Weg einer Nachricht vorgelesen"
