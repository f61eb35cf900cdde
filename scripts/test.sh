#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs them again
# under the sanitizers, and fuzzes the readers of outside text.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
# Widgets run headless; every test gets its own database files and lock folder.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
scripts/test-sanitized.sh
scripts/fuzz.sh 60
