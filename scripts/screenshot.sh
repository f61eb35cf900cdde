#!/usr/bin/env bash
# Takes the README's screenshot of the main window on the demo database, in a
# private X server with a small window manager.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
source scripts/make-demo.sh

pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -f "$displayfile"' EXIT
displayfile=$(mktemp)
exec 3>"$displayfile"
Xvfb -displayfd 3 -screen 0 800x500x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$displayfile")"
jwm >/dev/null 2>&1 &
pids+=($!)
sleep 1
build/kamoadmin-update >/dev/null 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --name "Aktualizacja wersji" | head -n 1)
sleep 1
import -window "$window" -frame docs/window.png
echo "docs/window.png written"
