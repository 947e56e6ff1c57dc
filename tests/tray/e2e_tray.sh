#!/usr/bin/env bash
# The real program on a real X server, driven from outside: the tray icon and its menu, hiding and
# quitting, the About window at start-up and from the menu, and life without a notification area.
# Usage: e2e_tray.sh <quimbly program> <tags.dat>. Starts its own Xvfb and session bus; exits 77
# (skipped) when the desktop tools are missing.
set -euo pipefail

for tool in xvfb-run xauth dbus-run-session xdotool xwininfo xprop openbox trayer; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
if [ -z "${QUIMBLY_E2E_DISPLAY:-}" ]; then
    # xvfb-run -a takes the first free display from its start number; a random start keeps
    # parallel runs from racing for the same one.
    QUIMBLY_E2E_DISPLAY=1 exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24" \
        dbus-run-session -- bash "$0" "$@"
fi

program=$(realpath "$1")
tags=$(realpath "$2")
scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

# QUIMBLY_E2E_SHOT=<file.png> keeps a screenshot of the moment a check fails.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${QUIMBLY_E2E_SHOT:-}" ] && [ -x /usr/bin/import ]; then
        /usr/bin/import -window root "$QUIMBLY_E2E_SHOT" || true
    fi
    exit 1
}
step() { echo "-- $*"; }

# wait_for <seconds> <command...>: polls until the command succeeds.
wait_for() {
    local deadline=$((SECONDS + $1)); shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
not_viewable() { ! viewable "$1"; }
window_named() { xdotool search --all --pid "$app" --name "$1" 2>/dev/null | head -1; }
# The main window may get a new native window on the way back from being minimised.
shown_main_window() { xdotool search --all --onlyvisible --pid "$app" --name '^Квимбли$' 2>/dev/null | head -1; }
main_shown() { [ -n "$(shown_main_window)" ]; }
count_named() { xdotool search --all --onlyvisible --pid "$app" --name "$1" 2>/dev/null | wc -l; }
tray_icon() { xwininfo -tree -id "$panel" 2>/dev/null | awk '/\("quimbly"/{print $1; exit}'; }
has_tray_icon() { [ -n "$(tray_icon)" ]; }
no_tray_icon() { [ -z "$(tray_icon)" ]; }
# The menu is an override-redirect window of the program, taller than the tooltip that may show too.
popup_open() {
    local w
    for w in $(xdotool search --onlyvisible --classname '^quimbly$' 2>/dev/null); do
        xwininfo -id "$w" -all 2>/dev/null |
            awk '/Override Redirect State: yes/{o=1} /^  Height:/{h=$2} END{exit !(o && h > 60)}' && return 0
    done
    return 1
}
ended() { ! kill -0 "$app" 2>/dev/null; }
window_type() { xprop -id "$1" _NET_WM_WINDOW_TYPE | sed 's/.*= //'; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }

start_tray_host() {
    trayer --edge top --align right --widthtype pixel --width 200 --height 30 --transparent false >/dev/null 2>&1 &
    pids+=($!)
    wait_for 20 sh -c "xdotool search --classname '^panel$' >/dev/null 2>&1" || fail "no tray host"
    panel=$(xdotool search --classname '^panel$' | head -1)
}

start_desktop() {
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    if [ "$1" = with-tray ]; then
        start_tray_host
    fi
    sleep 0.5
}

stop_desktop() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    pids=()
    sleep 0.3
}

start_program() {
    local here="$scratch/run$RANDOM"
    mkdir -p "$here/runtime"
    chmod 700 "$here/runtime"
    cp "$tags" "$here/tags.dat"
    (cd "$here" && XDG_RUNTIME_DIR="$here/runtime" QT_QPA_PLATFORM=xcb exec "$program") >"$here/log" 2>&1 &
    app=$!
    pids+=("$app")
    wait_for 10 sh -c "xdotool search --all --onlyvisible --pid $app --name '^About QUIMBLY' >/dev/null 2>&1" ||
        fail "no About window at start-up"
    about=$(window_named '^About QUIMBLY')
    main=$(window_named '^Квимбли$')
    [ -n "$main" ] || fail "no main window"
}

# A click on the icon right after a window has appeared can be lost while the window manager is
# still placing that window; a user never clicks that fast.
click_icon() {
    sleep 0.5
    xdotool mousemove --window "$(tray_icon)" 11 14 click "$1"
}

# tray_menu <keys...>: opens the tray menu with a right click and chooses by keys.
tray_menu() {
    click_icon 3
    wait_for 5 popup_open || fail "the tray menu did not open"
    xdotool key "$@"
}

expect_exit_status() {
    wait_for 5 ended || fail "the program is still running"
    local status=0
    wait "$app" || status=$?
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

step "start-up: the About window first, the icon already up, the main window hidden"
start_desktop with-tray
start_program
wait_for 5 has_tray_icon || fail "no tray icon during the About window"
not_viewable "$main" || fail "main window shown before the About window was closed"
[ "$(window_type "$about")" = "_NET_WM_WINDOW_TYPE_UTILITY, _NET_WM_WINDOW_TYPE_NORMAL" ] ||
    fail "About window type $(window_type "$about")"

step "a left click on the icon meanwhile leaves the main window hidden"
click_icon 1
sleep 0.5
not_viewable "$main" || fail "main window shown by the tray during the About window"

step "closing the About window lets the main window appear"
xdotool windowactivate --sync "$about" key alt+F4
wait_for 5 viewable "$main" || fail "main window not shown after the About window"
[ "$(count_named '^About QUIMBLY')" -eq 0 ] || fail "About window still open"

step "Alt+F4 on the main window hides it; program and icon stay"
xdotool windowactivate --sync "$main" key alt+F4
wait_for 5 not_viewable "$main" || fail "main window not hidden by Alt+F4"
sleep 0.3
ended && fail "the program ended on a close request"
has_tray_icon || fail "tray icon gone after hiding"

step "a left click on the icon shows the main window again"
click_icon 1
wait_for 5 viewable "$main" || fail "left click did not show the main window"

step "a right click opens the tray menu; О программе... opens one About window, twice chosen"
tray_menu Up Up Return
wait_for 5 sh -c "[ \$(xdotool search --all --onlyvisible --pid $app --name '^About QUIMBLY' | wc -l) -eq 1 ]" ||
    fail "no About window from the menu"
tray_menu Up Up Return
sleep 0.5
[ "$(count_named '^About QUIMBLY')" -eq 1 ] || fail "a second About window"
viewable "$main" || fail "main window hidden by the About window"

step "Выход with the About window open removes the icon and ends the program"
tray_menu Up Return
expect_exit_status 0
no_tray_icon || fail "tray icon left behind"
stop_desktop

step "Выход from the tray menu during the start-up About window"
start_desktop with-tray
start_program
wait_for 5 has_tray_icon || fail "no tray icon"
tray_menu Up Return
expect_exit_status 0
no_tray_icon || fail "tray icon left behind"
stop_desktop

step "without a notification area, Esc minimises to an ordinary window instead of hiding"
start_desktop without-tray
start_program
xdotool windowactivate --sync "$about" key alt+F4
wait_for 5 viewable "$main" || fail "main window not shown"
[ "$(window_type "$main")" = "_NET_WM_WINDOW_TYPE_UTILITY, _NET_WM_WINDOW_TYPE_NORMAL" ] ||
    fail "main window type $(window_type "$main")"
xdotool windowactivate --sync "$main" key Escape
wait_for 5 iconic "$main" || fail "main window not minimised"
[ "$(window_type "$main")" = "_NET_WM_WINDOW_TYPE_NORMAL" ] || fail "minimised as $(window_type "$main")"

step "restored from the taskbar it stays an ordinary window"
xdotool windowactivate "$main"
wait_for 5 viewable "$main" || fail "main window not restored"
sleep 0.5
viewable "$main" || fail "main window did not stay restored"

step "a tray host started later takes the icon in; Esc hides again, a click brings the tool window back"
start_tray_host
wait_for 10 has_tray_icon || fail "the icon did not come to the late tray host"
xdotool windowactivate --sync "$main" key Escape
wait_for 5 not_viewable "$main" || fail "main window not hidden"
iconic "$main" && fail "main window minimised although a tray is there"
click_icon 1
wait_for 5 main_shown || fail "left click did not show the main window"
main=$(shown_main_window)
[ "$(window_type "$main")" = "_NET_WM_WINDOW_TYPE_UTILITY, _NET_WM_WINDOW_TYPE_NORMAL" ] ||
    fail "shown as $(window_type "$main")"
xdotool windowactivate --sync "$main" key F10
expect_exit_status 0
stop_desktop

echo "PASS"
