#!/usr/bin/env bash
# Draws the Demo scene in a real window (under Xvfb when there is no display),
# writes a screenshot and checks a few of its pixels.
#   tests/screenshot_test.sh path/to/vexlo-sim BUILD_DIR
set -euo pipefail
SIM=${1:?usage: screenshot_test.sh VEXLO_SIM BUILD_DIR}
BUILD=${2:?usage: screenshot_test.sh VEXLO_SIM BUILD_DIR}
SHOT="$BUILD/shot.png"
rm -f "$SHOT"
unset VEXLO_HEADLESS

# GL drivers are unloaded at exit, so what they leave behind cannot be traced to a
# library (LeakSanitizer shows an unknown module): no leak check for the window run.
# The unit tests check our own code for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

run=("$SIM" --scene Demo --frames 5 --screenshot "$SHOT")
if [ -z "${DISPLAY:-}" ]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "screenshot_test: no display and no xvfb-run (tools/setup.sh installs xvfb)" >&2
    exit 1
  fi
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
else
  "${run[@]}"
fi

# Background (camera colour, untouched by lights), an unlit sprite (the bullet),
# lit sprites and tiles (global light plus the hero's lamp), and the title text.
"$SIM" --check-pixel "$SHOT" \
  5,5,26,26,36 \
  1270,710,26,26,36 \
  735,360,255,255,230 \
  636,372,52,110,198,16 \
  300,300,70,126,56,16 \
  1000,560,48,84,146,16 \
  669,33,255,230,128,24
