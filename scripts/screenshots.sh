#!/usr/bin/env bash
# Remakes the pictures in docs/ from the program's own windows: the window tests that show
# something worth a picture save it when NODRA_SCREENSHOT_DIR is set. Runs under a virtual
# display so that the 3-D surface (OpenGL) draws as well.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

export NODRA_SCREENSHOT_DIR="$PWD/docs"
# The main window's picture predates the folder variable.
export NODRA_SCREENSHOT="$PWD/docs/main-window.png"
cd build/release
# Window tests, and the tests of the OpenGL windows.
for t in tests/test_*_ui_* tests/test_*_gl_*; do
  [ -x "$t" ] || continue
  xvfb-run -a "$t" --gtest_brief=1 >/dev/null || { echo "screenshots: $t failed" >&2; exit 1; }
done
echo "Pictures written to $NODRA_SCREENSHOT_DIR"
