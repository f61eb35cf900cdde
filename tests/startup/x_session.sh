# A private X server with a small window manager for tests that drive the
# real program with synthetic input. Source it, then call start_x_session.
# Everything lives in $work; whatever was started is ended on exit.

work=$(mktemp -d)
pids=()
# The programs first, the X server last.
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
fail() { echo "FAIL: $*" >&2; exit 1; }
# CTest counts exit code 77 as skipped.
skip() { echo "SKIPPED: $*"; exit 77; }

start_x_session() {
  command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/install-deps.sh installs it)"
  local display="$work/display" i
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  # The number is written with its newline once the server accepts clients.
  for i in $(seq 200); do
    [ "$(wc -l <"$display")" -ge 1 ] && break
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.05
  done
  [ "$(wc -l <"$display")" -ge 1 ] || skip "Xvfb could not start: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
  export DISPLAY=":$(cat "$display")"

  # Nothing of the user's: the window manager's and the program's settings,
  # Qt's runtime folder.
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME/kamoadmin-update"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY

  jwm >"$work/jwm.log" 2>&1 &
  pids+=($!)
  # The window manager is up once it publishes its desktops.
  for i in $(seq 200); do
    xdotool get_num_desktops >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "the window manager did not start: $(cat "$work/jwm.log")"
}

# Prints the id of a visible window of process $1 titled exactly $2, waiting
# for it; fails when the process ends or no such window comes.
wait_window() {
  local pid=$1 title=$2 i w
  for i in $(seq 400); do
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ] && { echo "$w"; return 0; }
    done
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$title\""
    sleep 0.05
  done
  fail "no window \"$title\"; visible: $(visible_titles "$pid")"
}

# Waits until window $2 is the only one process $1 shows.
wait_alone() {
  local i
  for i in $(seq 200); do
    [ "$(visible_titles "$1")" = "\"$2\" " ] && return 0
    sleep 0.05
  done
  fail "expected only \"$2\"; visible: $(visible_titles "$1")"
}

visible_titles() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    printf '"%s" ' "$(xdotool getwindowname "$w")"
  done
}

# Gives window $1 the focus, as a click on it would, then types keys $2...
press() {
  local w=$1 i
  shift
  timeout 10 xdotool windowactivate --sync "$w" >/dev/null 2>&1
  for i in $(seq 100); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ] && break
    sleep 0.05
  done
  [ $# -eq 0 ] || xdotool key --clearmodifiers --delay 50 "$@"
}

# Clicks the close box the window manager draws at the right end of the
# title bar of window $1: a square as high as the bar.
click_close_box() {
  local w=$1 left right top bottom x y width
  read -r left right top bottom <<<"$(xprop -id "$w" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
  [ -n "$bottom" ] || fail "the window has no frame"
  # xwininfo, as xdotool counts the frame's offset twice.
  read -r x y width <<<"$(xwininfo -id "$w" |
    sed -n 's/.*Absolute upper-left X: *//p; s/.*Absolute upper-left Y: *//p; s/.*Width: *//p' | tr '\n' ' ')"
  local bar=$((top - bottom))
  xdotool mousemove --sync $((x + width - bar / 2)) $((y - top / 2)) click 1
}

# Returns the exit code of process $1 once it has ended; fails when it does
# not end within 20 seconds.
wait_exit() {
  local pid=$1 i
  for i in $(seq 400); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  wait "$pid"
}
