#!/usr/bin/env bash
# Installs what is missing, builds, makes a fresh demo database with its
# alias and settings files, and starts the utility on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
source scripts/make-demo.sh
exec build/kamoadmin-update
