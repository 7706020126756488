#!/usr/bin/env bash
# Runs the first level in a real window (under Xvfb when there is no display) and
# checks the HUD's pixels: experience bar, level, timer, weapon slots, gold.
#   tests/hud_screenshot_test.sh path/to/vexlo-sim BUILD_DIR
set -euo pipefail
SIM=${1:?usage: hud_screenshot_test.sh VEXLO_SIM BUILD_DIR}
BUILD=${2:?usage: hud_screenshot_test.sh VEXLO_SIM BUILD_DIR}
SHOT="$BUILD/hud_shot.png"
rm -f "$SHOT"
unset VEXLO_HEADLESS
# Its own save folder, so that a parallel run of the game does not hold the lock.
SAVE_HOME=$(mktemp -d)
trap 'rm -rf "$SAVE_HOME"' EXIT
export XDG_DATA_HOME="$SAVE_HOME" HOME="$SAVE_HOME"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
run=("$SIM" --level Level1 --frames 120 --screenshot "$SHOT")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
else
  "${run[@]}"
fi
# No shout panel left on screen; the dark experience bar; the empty slots'
# half-transparent frames over the grass; the gold coin icon.
"$SIM" --check-pixel "$SHOT" \
  200,360,83,149,66,30 \
  1100,4,6,10,11,20 \
  140,85,61,100,66,20 \
  1162,45,245,200,60,30
