#!/usr/bin/env bash
# The station as a user runs it, measured: it starts the station on the
# simulated hardware on a virtual X display (station 99, both channels,
# monitoring from the start, the Activities screen shown), lets it monitor
# for a minute and prints its CPU share of one core, its peak resident
# memory, and the time from start to its window on the screen.
#
#   bench/station-load.sh [seconds]     (60 by default; needs a built build/)
#
# Targets: CPU at most 5 % of one core, peak RSS at most 150 MB, first frame
# within 1 s. The simulated DAQ and sensors run inside the station's process:
# their work counts in its CPU share.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
program="$top/build/bin/Vantorel"
[ -x "$program" ] || { echo "build the station first (cmake --build build)" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" "$@"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" VANTOREL_SIMULATED_HARDWARE=1
unset XDG_CONFIG_HOME XDG_DOCUMENTS_DIR
# The station's identity and a calibrated microphone, so that nothing asks
# anything at the start.
mkdir -p "$home/.config/Vantorel"
"$top/build/bench/bench_station_settings" "$home" >/dev/null

ticks=$(getconf CLK_TCK)
start=$(date +%s%N)
# The station traces the moment its first frame (the splash, three seconds
# while the station starts) is painted.
VANTOREL_TRACE=1 "$program" >"$home/trace.log" 2>&1 &
pid=$!
window_ms=""
for _ in $(seq 1 1000); do
    if xdotool search --onlyvisible --name '^Vantorel$' >/dev/null 2>&1; then
        window_ms=$(( ($(date +%s%N) - start) / 1000000 ))
        break
    fi
    sleep 0.01
done

# CPU ticks (utime + stime) of the whole process, and of the simulated
# device's threads ("sim-daq"), which a station on a real DAQ does not have.
cpu_of() {
    local total=0 sim=0 task stat name
    for task in /proc/"$pid"/task/*; do
        stat=$(cat "$task/stat" 2>/dev/null) || continue
        name=$(cat "$task/comm" 2>/dev/null)
        # Fields 14 and 15 after the thread's name, which has no blank here.
        read -r -a f <<< "${stat##*) }"
        total=$(( total + f[11] + f[12] ))
        [ "$name" = "sim-daq" ] && sim=$(( sim + f[11] + f[12] ))
    done
    echo "$total $sim"
}
read -r total1 sim1 < <(cpu_of)
t1=$(date +%s%N)
sleep "$seconds"
read -r total2 sim2 < <(cpu_of)
t2=$(date +%s%N)
elapsed_ms=$(( (t2 - t1) / 1000000 ))
share() { awk -v c="$1" -v t="$ticks" -v e="$elapsed_ms" 'BEGIN { printf "%.2f", 100 * (c / t) / (e / 1000) }'; }
cpu_percent=$(share $(( total2 - total1 )))
station_percent=$(share $(( (total2 - sim2) - (total1 - sim1) )))
rss_kb=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
kill -TERM "$pid"
wait "$pid" || true
painted=$(sed -n 's/^First frame painted at \([0-9]*\) ms$/\1/p' "$home/trace.log" | head -n 1)
if [ -n "$painted" ]; then
    echo "first frame (the splash) painted after: $(( painted - start / 1000000 )) ms"
else
    echo "first frame: not traced"
fi
echo "main window on the screen after: ${window_ms:-none} ms"
echo "CPU share over ${seconds} s: ${cpu_percent} % of one core (${station_percent} % without the simulated DAQ's thread)"
echo "peak RSS: $(( rss_kb / 1024 )) MB"
