#!/usr/bin/env bash
# Starts the real program in a private X server with a window manager:
# a missing client library gives the "Application Error" box and exit code 1,
# without the main window; a normal start shows the window, and closing it
# gives exit code 0.
set -u
exe=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
jwm >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/kamoadmin-update"
: >"$XDG_CONFIG_HOME/kamoadmin-update/aliases.conf"
settings="$XDG_CONFIG_HOME/kamoadmin-update/settings.conf"
unset QT_QPA_PLATFORM

# 1. The client library cannot be loaded.
printf 'client_library=libno-such-client.so.9\npassword=x\n' >"$settings"
chmod 600 "$settings"
"$exe" &
app=$!
pids+=($app)
box=$(timeout 20 xdotool search --sync --name '^Application Error$' | head -n 1)
[ -n "$box" ] || fail "no Application Error box"
[ -z "$(xdotool search --name 'Aktualizacja wersji' 2>/dev/null)" ] || fail "the main window was shown"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key --window "$box" Return
timeout 20 tail --pid="$app" -f /dev/null
wait "$app"
rc=$?
[ "$rc" -eq 1 ] || fail "failed start gave exit code $rc"

# 2. A normal start, closed at once.
printf 'password=x\n' >"$settings"
"$exe" &
app=$!
pids+=($app)
window=$(timeout 20 xdotool search --sync --name 'Aktualizacja wersji' | head -n 1)
[ -n "$window" ] || fail "no main window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
xdotool key --window "$window" alt+F4
timeout 20 tail --pid="$app" -f /dev/null
wait "$app"
rc=$?
[ "$rc" -eq 0 ] || fail "closing the window gave exit code $rc"
echo "real start: passed"
