#!/usr/bin/env bash
# Draws the UI demo scene (a panel, buttons, a text with inline sprites, a slider)
# in a real window (under Xvfb when there is no display), writes a screenshot and
# checks a few of its pixels.
#   tests/ui_screenshot_test.sh path/to/vexlo-sim BUILD_DIR
set -euo pipefail
SIM=${1:?usage: ui_screenshot_test.sh VEXLO_SIM BUILD_DIR}
BUILD=${2:?usage: ui_screenshot_test.sh VEXLO_SIM BUILD_DIR}
SHOT="$BUILD/ui_shot.png"
rm -f "$SHOT"
unset VEXLO_HEADLESS
# GL drivers leave what LeakSanitizer cannot trace (see screenshot_test.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

run=("$SIM" --scene UiDemo --frames 5 --screenshot "$SHOT")
if [ -z "${DISPLAY:-}" ]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "ui_screenshot_test: no display and no xvfb-run (tools/setup.sh installs xvfb)" >&2
    exit 1
  fi
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
else
  "${run[@]}"
fi

# Background; the panel's sliced body over it; the selected button (its selected
# sprite, tinted) and an unselected one; the slider's fill and knob at 6 of 10;
# the sword and heart drawn inline in the stats text; white text beside them.
"$SIM" --check-pixel "$SHOT" \
  5,5,16,16,24 \
  400,500,33,39,61,6 \
  540,260,68,112,235,10 \
  540,320,90,132,217,10 \
  520,510,90,200,110,8 \
  700,510,20,22,30,10 \
  672,510,250,250,250,8 \
  520,436,220,226,236,12 \
  697,437,220,50,70,12
