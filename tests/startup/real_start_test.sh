#!/usr/bin/env bash
# Starts the real program in a private X server with a window manager:
# a missing client library gives the "Application Error" box and exit code 1,
# without the main window; a normal start shows the window, and closing it
# gives exit code 0.
set -u
exe=$1
source "$(dirname "$0")/x_session.sh"
start_x_session

: >"$XDG_CONFIG_HOME/kamoadmin-update/aliases.conf"
settings="$XDG_CONFIG_HOME/kamoadmin-update/settings.conf"

# 1. The client library cannot be loaded.
printf 'client_library=libno-such-client.so.9\npassword=x\n' >"$settings"
chmod 600 "$settings"
"$exe" &
app=$!
pids+=($app)
box=$(wait_window "$app" "Application Error") || exit 1
[ -z "$(xdotool search --onlyvisible --name 'Aktualizacja wersji' 2>/dev/null)" ] || fail "the main window was shown"
press "$box" Return
wait_exit "$app"
rc=$?
[ "$rc" -eq 1 ] || fail "failed start gave exit code $rc"

# 2. A normal start, closed at once.
printf 'password=x\n' >"$settings"
"$exe" &
app=$!
pids+=($app)
window=$(wait_window "$app" "Aktualizacja wersji modułu: kamoadmin w bazie danych") || exit 1
press "$window" alt+F4
wait_exit "$app"
rc=$?
[ "$rc" -eq 0 ] || fail "closing the window gave exit code $rc"
echo "real start: passed"
