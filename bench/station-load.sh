#!/usr/bin/env bash
# The station as a user runs it, measured from outside, once per view: it
# starts the station on the simulated hardware on a virtual X display
# (station 99, both channels, monitoring from the start), shows the view,
# lets it monitor and prints, per view, the CPU share of one core (with and
# without the simulated DAQ's thread, which a station on a real DAQ does not
# have), the peak resident memory, the time from the start to the first
# frame painted (with the processor time used until then) and to the main
# window on the screen.
#
#   bench/station-load.sh [-b build-folder] [seconds]
#
# The build folder is any folder the station was built in (its bin/Vantorel
# and bench/bench_station_settings); by default VANTOREL_BUILD_DIR, else
# build/ beside this script's folder. seconds: the time measured in each view
# (60 by default).
#
# Targets: CPU at most 5 % of one core without the simulated DAQ's thread,
# peak RSS at most 150 MB, first frame within 1 s and 300 ms of processor
# time. The station gets its own HOME and XDG folders (runtime folder
# included) for each start.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTOREL_BUILD_DIR:-$top/build}
if [ "${1:-}" = "-b" ]; then
    [ $# -ge 2 ] || { echo "usage: $0 [-b build-folder] [seconds]" >&2; exit 2; }
    build=$2
    shift 2
fi
seconds=${1:-60}
build=$(cd "$build" 2>/dev/null && pwd) || { echo "no build folder: $build" >&2; exit 1; }
program="$build/bin/Vantorel"
settings="$build/bench/bench_station_settings"
for needed in "$program" "$settings"; do
    [ -x "$needed" ] || { echo "missing $needed: build the station and bench_station_settings first" >&2; exit 1; }
done
for tool in xdotool xvfb-run; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/debian-packages)" >&2; exit 1; }
done

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" -b "$build" "$@"
fi

ticks=$(getconf CLK_TCK)
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# CPU ticks (utime + stime) of the whole process, and of the simulated
# device's threads ("sim-daq").
cpu_of() {
    local pid=$1 total=0 sim=0 task stat name
    for task in /proc/"$pid"/task/*; do
        stat=$(cat "$task/stat" 2>/dev/null) || continue
        name=$(cat "$task/comm" 2>/dev/null) || continue
        # Fields 14 and 15 (utime, stime) counted after the thread's name.
        read -r -a f <<< "${stat##*) }"
        total=$(( total + f[11] + f[12] ))
        [ "$name" = "sim-daq" ] && sim=$(( sim + f[11] + f[12] ))
    done
    echo "$total $sim"
}

share() { awk -v c="$1" -v t="$ticks" -v e="$2" 'BEGIN { printf "%.2f", 100 * (c / t) / (e / 1000) }'; }

# Where to click, in screen pixels of the 1920 x 1080 display (the frame
# fills it): the Activities screen's PLOTS button shows the time-history
# view, whose sidebar's Spectrum button shows the spectrum view.
clicks_for() {
    case "$1" in
    time-history) echo "1869,55" ;;
    spectrum) echo "1869,55 125,497" ;;
    *) echo "" ;;
    esac
}

# One start of the station showing view $1; prints one line of figures.
measure_view() {
    local view=$1 home pid window="" start window_ms="" painted first_ms total1 sim1 total2 sim2 t1 t2
    home=$(mktemp -d)
    mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/runtime"
    chmod 700 "$home/runtime"
    HOME="$home" "$settings" "$home" >/dev/null
    start=$(now_ms)
    # The station traces the moment its first frame (the splash) is painted.
    env -u XDG_DOCUMENTS_DIR HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" VANTOREL_SIMULATED_HARDWARE=1 VANTOREL_TRACE=1 "$program" >"$home/trace.log" 2>&1 &
    pid=$!
    for _ in $(seq 1 3000); do
        window=$(xdotool search --onlyvisible --name '^Vantorel$' 2>/dev/null | head -n 1) || true
        if [ -n "$window" ]; then
            window_ms=$(( $(now_ms) - start ))
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    if [ -z "$window" ]; then
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        echo "$view: the main window never showed" >&2
        rm -rf "$home"
        return 1
    fi
    # The Activities screen shows at the start; the other views by their
    # buttons once the station has settled from its start.
    sleep 5
    local click
    for click in $(clicks_for "$view"); do
        xdotool mousemove "${click%,*}" "${click#*,}" click 1 >/dev/null 2>&1 || true
        sleep 2
    done
    # The pointer away from every button, so no hover redraws count.
    xdotool mousemove 1919 1079 >/dev/null 2>&1 || true
    sleep 2
    if [ -n "${VANTOREL_LOAD_SCREENSHOTS:-}" ] && command -v import >/dev/null; then
        import -window root "$VANTOREL_LOAD_SCREENSHOTS/$view.png" >/dev/null 2>&1 || true
    fi
    read -r total1 sim1 < <(cpu_of "$pid")
    t1=$(now_ms)
    sleep "$seconds"
    read -r total2 sim2 < <(cpu_of "$pid")
    t2=$(now_ms)
    local rss_kb
    rss_kb=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    kill -TERM "$pid"
    wait "$pid" || true
    painted=$(sed -n 's/^First frame painted at \([0-9]*\) ms$/\1/p' "$home/trace.log" | head -n 1)
    first_ms=${painted:+$(( painted - start ))}
    first_cpu=$(sed -n 's/^First frame after \([0-9]*\) ms of processor time$/\1/p' "$home/trace.log" | head -n 1)
    printf '%-13s %9s %13s %9s %13s %13s %12s\n' "$view" "$(share $(( total2 - total1 )) $(( t2 - t1 )))" \
        "$(share $(( (total2 - sim2) - (total1 - sim1) )) $(( t2 - t1 )))" "$(( rss_kb / 1024 ))" \
        "${first_ms:-none}" "${first_cpu:-none}" "$window_ms"
    rm -rf "$home"
}

echo "station: $program, ${seconds} s per view"
printf '%-13s %9s %13s %9s %13s %13s %12s\n' "view" "CPU %" "CPU % no DAQ" "RSS MB" "1st frame ms" "its CPU ms" "window ms"
status=0
for view in Activities time-history spectrum; do
    measure_view "$view" || status=1
done
exit $status
