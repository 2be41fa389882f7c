#!/usr/bin/env bash
# Runs a test binary on Qt's X11 platform against its own Xvfb server, which is
# stopped again afterwards: run-under-xvfb.sh BINARY [ARGS...]
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
# -noreset: Xvfb would otherwise start over whenever its last client leaves and
# drop a client that is connecting at that moment.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r display <"$fifo"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
