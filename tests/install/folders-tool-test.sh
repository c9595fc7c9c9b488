#!/usr/bin/env bash
# vantorel-folders, as scripts/run-station --viewer uses it: the station's
# network folder comes from the station's own profile in the data root that
# the programs use, with and without the user's user-dirs.dirs, and lands in
# the Station Viewer's settings.
#
#   folders-tool-test.sh <vantorel-folders program>
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_line <output> <line>
expect_line() {
    grep -qxF -- "$2" <<<"$1" || fail "expected the line \"$2\" in:"$'\n'"$1"
}

# A fresh user: own home and XDG folders, nothing from the caller's.
fresh_user() {
    home="$work/$1"
    mkdir -p "$home/.config" "$home/runtime"
    chmod 700 "$home/runtime"
}

run_tool() {
    env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" "$tool" "$@"
}

# station_profile <data root> <network folder>
station_profile() {
    mkdir -p "$1"
    printf '[Paths]\r\nNetworkLog=%s\r\nEnableNetworkLog=1\r\n' "$2" >"$1/Vantorel.ini"
}

# 1. No user-dirs.dirs: the documents folder is ~/Documents (never the home
#    folder itself, which is what xdg-user-dir would print).
fresh_user plain
station_profile "$home/Documents/Vantorel" "$work/share one"
out=$(run_tool --point-viewer) || fail "plain: exit code $?"
expect_line "$out" "documents=$home/Documents"
expect_line "$out" "data-root=$home/Documents/Vantorel"
expect_line "$out" "network-folder=$work/share one"
expect_line "$out" "viewer-network-folder=$work/share one"
grep -qF "NetworkLog=$work/share one" "$home/Documents/Vantorel/VantorelStationViewer.ini" ||
    fail "plain: the Viewer's profile does not name the station's network folder"

# 2. user-dirs.dirs names another documents folder: that one counts, and a
#    station profile in ~/Documents does not.
fresh_user userdirs
printf '# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_DOCUMENTS_DIR="$HOME/Dokumente"\n' \
    >"$home/.config/user-dirs.dirs"
station_profile "$home/Documents/Vantorel" "$work/wrong share"
station_profile "$home/Dokumente/Vantorel" "$work/share two"
# The Viewer's own configuration, which would otherwise win over its profile.
printf '[StationViewer]\r\nCurrentStationID=4\r\n[Paths]\r\nNetworkLog=%s\r\n' "$work/old share" \
    >"$home/Dokumente/Vantorel/VantorelStationViewer.cfg"
out=$(run_tool --point-viewer) || fail "user-dirs: exit code $?"
expect_line "$out" "data-root=$home/Dokumente/Vantorel"
expect_line "$out" "network-folder=$work/share two"
grep -qF "NetworkLog=$work/share two" "$home/Dokumente/Vantorel/VantorelStationViewer.ini" ||
    fail "user-dirs: the Viewer's profile does not name the station's network folder"
grep -qF "NetworkLog=$work/share two" "$home/Dokumente/Vantorel/VantorelStationViewer.cfg" ||
    fail "user-dirs: the Viewer's configuration still names another folder"
grep -qF "CurrentStationID=4" "$home/Dokumente/Vantorel/VantorelStationViewer.cfg" ||
    fail "user-dirs: the Viewer's configuration lost its other settings"
[ ! -e "$home/Documents/Vantorel/VantorelStationViewer.ini" ] ||
    fail "user-dirs: a Viewer profile was written in the wrong documents folder"

# 3. No station yet: the network folder is the data root, and the Viewer's
#    settings are left alone.
fresh_user nostation
out=$(run_tool --point-viewer) || fail "no station: exit code $?"
expect_line "$out" "network-folder=$home/Documents/Vantorel"
expect_line "$out" "viewer-network-folder="
[ ! -e "$home/Documents/Vantorel/VantorelStationViewer.ini" ] || fail "no station: a Viewer profile was written"

# 4. Printing alone writes nothing.
fresh_user printonly
station_profile "$home/Documents/Vantorel" "$work/share four"
out=$(run_tool) || fail "print only: exit code $?"
expect_line "$out" "network-folder=$work/share four"
[ ! -e "$home/Documents/Vantorel/VantorelStationViewer.ini" ] || fail "print only: a Viewer profile was written"

# 5. An unknown argument is refused.
if run_tool --bogus >/dev/null 2>&1; then fail "an unknown argument was accepted"; fi

[ "$failures" = 0 ] && echo "all passed"
exit "$failures"
