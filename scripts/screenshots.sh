#!/usr/bin/env bash
# Remakes the pictures in docs/ from the running program: tests/e2e/tour.py starts it on the
# examples in a virtual desktop (Xvfb, openbox, its own D-Bus session), opens each main window
# with the menus and keys a person uses and saves each window with its frame.
#   scripts/screenshots.sh [tour.py options, such as --part steady]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
if [ ! -d build/release ]; then
  cmake --preset release >/dev/null
fi
cmake --build build/release -j "$(nproc)" --target nodra

# Debian's python3, for which apt installs python3-pyatspi (not another python3 earlier on PATH).
/usr/bin/python3 tests/e2e/tour.py --build build/release --out docs "$@"
