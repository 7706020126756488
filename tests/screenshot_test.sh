#!/usr/bin/env bash
# Runs vexlo-sim in a real window (under Xvfb when there is no display), writes a
# screenshot of the last frame and checks some of its pixels.
#   tests/screenshot_test.sh VEXLO_SIM SHOT.png "SIM ARGUMENTS" X,Y,R,G,B[,TOLERANCE]...
set -euo pipefail
SIM=${1:?usage: screenshot_test.sh VEXLO_SIM SHOT.png "SIM ARGUMENTS" PIXEL...}
SHOT=${2:?usage: screenshot_test.sh VEXLO_SIM SHOT.png "SIM ARGUMENTS" PIXEL...}
read -r -a sim_args <<<"${3:?usage: screenshot_test.sh VEXLO_SIM SHOT.png "SIM ARGUMENTS" PIXEL...}"
shift 3
rm -f "$SHOT"
unset VEXLO_HEADLESS

# GL drivers are unloaded at exit, so what they leave behind cannot be traced to a
# library (LeakSanitizer shows an unknown module): no leak check for the window run.
# The unit tests check our own code for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Its own save folder, so that a parallel run of the game does not hold the lock.
SAVE_HOME=$(mktemp -d)
trap 'rm -rf "$SAVE_HOME"' EXIT
export XDG_DATA_HOME="$SAVE_HOME" HOME="$SAVE_HOME"
unset VEXLO_DATA_HOME

run=("$SIM" "${sim_args[@]}" --screenshot "$SHOT")
if [ -z "${DISPLAY:-}" ]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "screenshot_test: no display and no xvfb-run (tools/setup.sh installs xvfb)" >&2
    exit 1
  fi
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
else
  "${run[@]}"
fi

"$SIM" --check-pixel "$SHOT" "$@"
