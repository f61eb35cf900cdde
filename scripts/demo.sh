#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo database once (with its own
# alias, settings and lock folder under build/demo) and runs the utility on it
# in the foreground, on the display it is given. --fresh makes the database
# afresh, with all its duplicates back.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  "") ;;
  --fresh) export KAMO_DEMO_FRESH=1 ;;
  *) echo "usage: $0 [--fresh]" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
The demo opens a window, but there is no display (DISPLAY and WAYLAND_DISPLAY
are empty). Run it from a terminal of a desktop session, or log in with
"ssh -X" from one; to only check that it starts, run it in a virtual X server:
"xvfb-run -a scripts/demo.sh" (the window is not seen, end it with Ctrl+C).
TEXT
  exit 1
fi
if [ -e build ] && [ ! -w build ] || [ ! -e build ] && [ ! -w . ]; then
  echo "The build folder $PWD/build cannot be written by $(id -un): run the demo from a copy of your own." >&2
  exit 1
fi

scripts/install-deps.sh
scripts/build.sh
source scripts/make-demo.sh
# The platform that matches the display given; never one inherited from tests.
if [ -n "${DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=xcb
else
  export QT_QPA_PLATFORM=wayland
fi
exec build/kamoadmin-update
