#!/usr/bin/env bash
# Takes the README's screenshot of the main window on the demo database,
# in a private X server with a small window manager.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
source scripts/make-demo.sh

display=:$((100 + RANDOM % 100))
Xvfb "$display" -screen 0 800x500x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $wm $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1
jwm >/dev/null 2>&1 &
wm=$!
sleep 1
build/kamoadmin-update &
app=$!
sleep 3
window=$(xdotool search --sync --name "Aktualizacja wersji" | head -n 1)
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 1
import -window "$window" -frame docs/window.png 2>/dev/null || import -window root docs/window.png
echo "docs/window.png written"
