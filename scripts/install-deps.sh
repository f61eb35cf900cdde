#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need.
# Idempotent: says nothing and changes nothing when all are present.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-translations-l10n qt6-wayland
  libgtest-dev googletest
  libfbclient2 firebird3.0-server-core firebird3.0-utils firebird-dev firebird3.0-server
  fonts-wine
  xvfb xauth xdotool x11-utils imagemagick jwm
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=
if [ "$(id -u)" -ne 0 ]; then
  # Never a password prompt: without sudo rights that need none, say what to do.
  if ! command -v sudo >/dev/null || ! sudo -n true 2>/dev/null; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}), then run this again." >&2
    exit 1
  fi
  sudo="sudo -n"
fi
echo "Installing: ${missing[*]}"
# A Firebird server already running is somebody's: only one the install starts is stopped.
running=$(pgrep -x firebird || true)
$sudo apt-get update -qq >/dev/null
# Through env: sudo would drop an exported variable.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
for pid in $(pgrep -x firebird || true); do
  grep -qx "$pid" <<<"$running" || $sudo kill "$pid" 2>/dev/null || true
done
