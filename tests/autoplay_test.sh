#!/usr/bin/env bash
# Autoplayed runs of the first level, headless, each in an empty data folder of its own.
#   tests/autoplay_test.sh SIM long FRAMES SEED...   each run ends cleanly, past game second 600
#                                                     unless the autopilot's hero fell before
#   tests/autoplay_test.sh SIM repeat FRAMES SEED    two runs with one seed print the same
#   tests/autoplay_test.sh SIM weapons FRAMES SEED... at the end (minute 4) the hero holds three
#                                                     weapons or more, one of them above level 1
set -euo pipefail
SIM=${1:?usage: autoplay_test.sh SIM long|repeat FRAMES SEED...}
MODE=${2:?}
FRAMES=${3:?}
shift 3
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vexlo-autoplay.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export VEXLO_HEADLESS=1

# One run: its output without the lines that hold wall-clock times.
run() {
  local seed=$1 out=$2
  mkdir -p "$WORK/home-$out"
  if ! VEXLO_DATA_HOME="$WORK/home-$out" "$SIM" --level Level1 --autoplay --frames "$FRAMES" --seed "$seed" \
      >"$WORK/$out.log" 2>"$WORK/$out.err"; then
    echo "autoplay_test: seed $seed ended with an error" >&2
    tail -20 "$WORK/$out.err" >&2
    exit 1
  fi
  grep -E '^(autoplay|game controller|level|summary):|^level ' "$WORK/$out.log" >"$WORK/$out.txt"
  cat "$WORK/$out.txt"
}

case "$MODE" in
  long)
    for seed in "$@"; do
      run "$seed" "long-$seed"
      second=$(sed -n 's/^game controller: .*game second \([0-9-]*\)$/\1/p' "$WORK/long-$seed.txt")
      if grep -q '^autoplay: .* died at second' "$WORK/long-$seed.txt"; then
        echo "autoplay_test: seed $seed: the hero fell; the run ended at game second $second"
      elif [ -z "$second" ] || [ "$second" -lt 600 ]; then
        echo "autoplay_test: seed $seed stopped at game second '${second}', before 600" >&2
        exit 1
      fi
    done
    ;;
  repeat)
    seed=${1:?}
    run "$seed" first >/dev/null
    run "$seed" second
    if ! diff "$WORK/first.txt" "$WORK/second.txt" >&2; then
      echo "autoplay_test: two runs with seed $seed differ" >&2
      exit 1
    fi
    ;;
  weapons)
    for seed in "$@"; do
      run "$seed" "weapons-$seed"
      held=$(sed -n 's/^autoplay: weapons //p' "$WORK/weapons-$seed.txt")
      count=$(echo "$held" | awk '{print int(NF / 2)}')
      levelled=$(echo "$held" | awk '{n = 0; for (i = 2; i <= NF; i += 2) if ($i > 1) n++; print n}')
      if grep -q '^autoplay: .* died at second' "$WORK/weapons-$seed.txt"; then
        echo "autoplay_test: seed $seed: the hero fell before the end; it held: $held"
      elif [ "$count" -lt 3 ]; then
        echo "autoplay_test: seed $seed holds '$held': fewer than three weapons" >&2
        exit 1
      elif [ "$levelled" -lt 1 ]; then
        echo "autoplay_test: seed $seed holds '$held': no weapon above level 1" >&2
        exit 1
      fi
    done
    ;;
  *) echo "autoplay_test: mode long, repeat or weapons" >&2; exit 2 ;;
esac
echo "autoplay_test: ok"
