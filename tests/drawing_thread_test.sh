#!/usr/bin/env bash
# Runs vexlo-sim in a window twice, drawing on the main thread and on a drawing thread
# of its own, and checks that the two screenshots of the last frame are the same bytes.
#   tests/drawing_thread_test.sh VEXLO_SIM OUT_DIR "SIM ARGUMENTS"
set -euo pipefail
SIM=${1:?usage: drawing_thread_test.sh VEXLO_SIM OUT_DIR "SIM ARGUMENTS"}
OUT=${2:?usage: drawing_thread_test.sh VEXLO_SIM OUT_DIR "SIM ARGUMENTS"}
read -r -a sim_args <<<"${3:?usage: drawing_thread_test.sh VEXLO_SIM OUT_DIR "SIM ARGUMENTS"}"
unset VEXLO_HEADLESS
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # as in screenshot_test.sh
mkdir -p "$OUT"
SAVE_HOME=$(mktemp -d)
trap 'rm -rf "$SAVE_HOME"' EXIT
unset VEXLO_DATA_HOME

for mode in 0 1; do
  rm -f "$OUT/thread_$mode.png"
  rm -rf "$SAVE_HOME"/*
  run=(env VEXLO_RENDER_THREAD=$mode XDG_DATA_HOME="$SAVE_HOME" HOME="$SAVE_HOME"
       "$SIM" "${sim_args[@]}" --screenshot "$OUT/thread_$mode.png")
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
  else
    "${run[@]}"
  fi
done
if ! cmp -s "$OUT/thread_0.png" "$OUT/thread_1.png"; then
  echo "drawing_thread_test: the frame drawn on a thread of its own differs from the one drawn on the main thread" >&2
  exit 1
fi
