#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need.
# Idempotent: says nothing and changes nothing when all are present.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-translations-l10n
  libgtest-dev googletest
  libfbclient2 firebird3.0-server-core firebird3.0-utils firebird-dev firebird3.0-server
  fonts-wine
  xvfb xdotool imagemagick jwm
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
# The server package's service cannot start here; nothing must be left running.
pkill -x firebird 2>/dev/null || true
