#!/usr/bin/env bash
# Runs a test binary on Qt's X11 platform against its own Xvfb server, which is
# stopped again afterwards: run-under-xvfb.sh BINARY [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/xvfb.sh"
fifo=$(mktemp -u)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null || true; rm -f "$fifo"' EXIT
start_xvfb "$fifo"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp"
QT_QPA_PLATFORM=xcb "$@"
