#!/usr/bin/env bash
# cmake --install of the build into an empty prefix gives the three programs,
# valid desktop entries, icons, the data and the manual page; the prefix,
# copied elsewhere with the original removed, still runs: --help and
# --version answer without a display, and the station, started by a new user,
# finds the stock configuration of the copy (not of the build tree).
#
#   install-test.sh <build folder> <project version> <desktop-file-validate>
# Runs on an X display of its own (tests/ui/with-display.sh).
set -u
build=$1
version=$2
validate=$3
work=$(mktemp -d)
station=
cleanup() {
    if [ -n "$station" ] && kill -0 "$station" 2>/dev/null; then kill -KILL "$station" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# wait_for <seconds> <command...>: true once the command succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

prefix="$work/prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install failed" >&2
    exit 1
fi

# --- what is installed ---
for program in Vantorel VantorelStationViewer vorsend; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
done
for file in share/vantorel/help/Vantorel.hhp share/vantorel/help/index.html share/vantorel/AppData/Vantorel.cfg \
    share/vantorel/disclaim.txt share/man/man1/vorsend.1; do
    [ -s "$prefix/$file" ] || fail "$file is missing"
done
for entry in vantorel vantorel-station-viewer; do
    desktop="$prefix/share/applications/$entry.desktop"
    if [ ! -f "$desktop" ]; then
        fail "share/applications/$entry.desktop is missing"
        continue
    fi
    "$validate" "$desktop" || fail "$entry.desktop is not valid"
    # What the entry starts and shows is installed.
    exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -x "$prefix/bin/$exec_program" ] || fail "$entry.desktop starts $exec_program, which is not installed"
    [ -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the scalable icon $icon is missing"
    for size in 16 32 48 256; do
        png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
        [ -s "$png" ] || fail "the ${size}x${size} icon $icon is missing"
        # A PNG of that size: the width and height of its header.
        dimensions=$(od -An -tu4 --endian=big -j16 -N8 "$png" 2>/dev/null | tr -s ' ' | sed 's/^ //')
        [ "$dimensions" = "$size $size" ] || fail "$png is not ${size}x${size} ($dimensions)"
    done
done
if command -v groff >/dev/null; then
    warnings=$(groff -man -ww -z "$prefix/share/man/man1/vorsend.1" 2>&1)
    [ -z "$warnings" ] || fail "the manual page has faults: $warnings"
fi

# --- the prefix moved: the original is gone ---
moved="$work/elsewhere/vantorel"
mkdir -p "$work/elsewhere"
cp -a "$prefix" "$moved"
rm -rf "$prefix"

home="$work/home"
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/runtime"
chmod 700 "$home/runtime"
user_env=(env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" LANG=C.UTF-8)

# --help and --version print and end with 0, with no display to open.
for program in Vantorel VantorelStationViewer vorsend; do
    out=$("${user_env[@]}" "$moved/bin/$program" --version 2>&1)
    code=$?
    [ "$code" = 0 ] || fail "$program --version exited with $code: $out"
    [ "$out" = "$program $version" ] || fail "$program --version printed \"$out\""
    out=$("${user_env[@]}" "$moved/bin/$program" --help 2>&1)
    code=$?
    [ "$code" = 0 ] || fail "$program --help exited with $code: $out"
    [[ "$out" == "Usage: $program "* ]] || fail "$program --help printed \"$out\""
done
[ ! -e "$home/Documents" ] || fail "--help or --version made the data root"

# --- the moved station finds its data ---
# A mark in the moved copy's stock configuration tells it from the build
# tree's.
stock="$moved/share/vantorel/AppData/Vantorel.cfg"
printf '[InstallCheck]\r\nCopiedFrom=moved prefix\r\n' >>"$stock"
config="$home/Documents/Vantorel/Vantorel.cfg"
"${user_env[@]}" DISPLAY="$DISPLAY" VANTOREL_SIMULATED_HARDWARE=1 "$moved/bin/Vantorel" >"$work/station.log" 2>&1 &
station=$!
wait_for 60 grep -qs "CopiedFrom=moved prefix" "$config" ||
    fail "the station did not copy the moved prefix's stock configuration into $config"
kill -0 "$station" 2>/dev/null || fail "the station ended early: $(cat "$work/station.log")"
# Ended: gone, or a child not yet waited for.
ended() { [ ! -e "/proc/$station" ] || [ "$(awk '{print $3}' "/proc/$station/stat" 2>/dev/null)" = Z ]; }
kill -TERM "$station" 2>/dev/null
wait_for 30 ended || fail "the station did not end on SIGTERM"
ended && wait "$station" 2>/dev/null
station=

[ "$failures" = 0 ] && echo "all passed"
exit "$failures"
