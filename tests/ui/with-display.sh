#!/usr/bin/env bash
# Runs a command on an X display of its own: a virtual one (Xvfb, 1920 x 1080,
# 24 bits, or the size VANTOREL_SCREEN gives as WIDTHxHEIGHT) started for it
# and stopped after it. Each window test runs this way, so tests that run side
# by side never share a pointer, a keyboard focus or a window stack.
set -u
screen=${VANTOREL_SCREEN:-1920x1080}
case "$screen" in
    [0-9]*x[0-9]*) ;;
    *) echo "with-display: VANTOREL_SCREEN is not WIDTHxHEIGHT: $screen" >&2; exit 2 ;;
esac
fifo=$(mktemp -u)
mkfifo "$fifo"
# Xvfb writes the number of the display it chose, once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
server=$!
read -r -t 20 number <"$fifo"
rm -f "$fifo"
if [ -z "${number:-}" ]; then
    kill "$server" 2>/dev/null
    echo "with-display: Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$number" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
