# An X server of a test script's own; sourced by the scripts.
# start_xvfb PIPE: starts Xvfb on a free display, which it names through the
# named pipe PIPE (made here); sets xvfb_pid and exports DISPLAY.
# -noreset: Xvfb would otherwise start over whenever its last client leaves
# and drop a client that is connecting at that moment.
start_xvfb() {
    mkfifo "$1"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$1" 2>/dev/null &
    xvfb_pid=$!
    local display
    read -r display <"$1"
    export DISPLAY=:$display
}
