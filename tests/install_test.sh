#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed vexlo-sim
# headless from another folder: it must find the installed data, not the source tree.
#   tests/install_test.sh BUILD_DIR
set -euo pipefail
BUILD=${1:?usage: install_test.sh BUILD_DIR}
PREFIX=$(mktemp -d "${TMPDIR:-/tmp}/vexlo-install.XXXXXX")
trap 'rm -rf "$PREFIX"' EXIT

cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
for f in bin/vexlo bin/vexlo-sim share/vexlo/data/scenes/Demo.json share/vexlo/assets; do
  [ -e "$PREFIX/$f" ] || { echo "install_test: $f was not installed" >&2; exit 1; }
done

unset VEXLO_DATA_DIR
export VEXLO_HEADLESS=1
export VEXLO_DATA_HOME="$PREFIX/home"
out=$(cd "$PREFIX" && ./bin/vexlo-sim --scene Demo --frames 5)
echo "$out"
expected="data: $(cd "$PREFIX" && pwd -P)/share/vexlo/data"
grep -qxF "$expected" <<<"$out" || { echo "install_test: expected '$expected'" >&2; exit 1; }

# A folder named on the command line wins; one without data/ and assets/ is an error.
out=$(cd / && "$PREFIX/bin/vexlo-sim" --data "$PREFIX/share/vexlo" --scene Demo --frames 2)
grep -qxF "$expected" <<<"$out" || { echo "install_test: --data was not used" >&2; exit 1; }
if (cd / && "$PREFIX/bin/vexlo-sim" --data "$PREFIX/bin" --frames 1) 2>"$PREFIX/err"; then
  echo "install_test: a --data folder without data/ was accepted" >&2
  exit 1
fi
grep -q "not a content folder" "$PREFIX/err" || { cat "$PREFIX/err" >&2; exit 1; }
# A run closed in its level comes back at the next start, from the title.
(cd "$PREFIX" && ./bin/vexlo-sim --level Level1 --autoplay --frames 900 --close) >/dev/null
out=$(cd "$PREFIX" && ./bin/vexlo-sim --resume --frames 300)
echo "$out"
grep -q "^resumed at second [1-9]" <<<"$out" || { echo "install_test: the saved run did not resume" >&2; exit 1; }
echo "install_test: ok"
