#!/usr/bin/env bash
# `make play`: the game in a window when there is a display; otherwise a headless run of the
# demo scenario that leaves screenshots behind.
set -euo pipefail
build=${1:?usage: tools/play.sh BUILD_DIR}
top=$(cd "$(dirname "$0")/.." && pwd)
lumen="$build/lumen"
[ -x "$lumen" ] || { echo "play: $lumen is not built" >&2; exit 1; }

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$lumen" --window --writable "$build/play-data"
fi

shots="$build/play-screenshots"
# A fresh folder each time, so the screenshots show what a first run shows (the scenario also
# copes with a used one).
rm -rf "$build/play-data"
rm -rf "$shots"
echo "play: no display; running the demo scenarios headless"
# demo.scn plays the story and the school week; each demo-TOPIC.scn plays one part of the game
# from a new game of its own. NAME.args beside one holds its extra runner options.
for scn in "$top"/desktop/demo.scn "$top"/desktop/demo-*.scn; do
  [ -f "$scn" ] || continue
  name=$(basename "$scn" .scn)
  set -- --seed 1
  if [ -f "${scn%.scn}.args" ]; then eval "set -- \"\$@\" $(cat "${scn%.scn}.args")"; fi
  echo "play: $name"
  "$lumen" --headless --scenario "$scn" --writable "$build/play-data/$name" --screenshots "$shots" "$@"
done
echo "play: screenshots in $shots:"
ls -1 "$shots" | sed 's/^/  /'
