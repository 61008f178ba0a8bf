#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes pictures of the main window and the preferences window of a built
# quillmar under a virtual X server, for docs/.
#   bash tools/screenshot.sh [build folder]
# Needs xvfb (xvfb-run), xauth, xdotool and imagemagick (import). For a look
# at larger scales, give a screen to hold them, e.g.
#   QT_SCALE_FACTOR=2 QUILLMAR_SHOT_SCREEN=2048x1024x24 bash tools/screenshot.sh
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}

if [ "${QUILLMAR_SHOT_INSIDE:-}" != 1 ]; then
  [ -x "$build/bin/quillmar" ] || { echo "no $build/bin/quillmar; build it first" >&2; exit 1; }
  QUILLMAR_SHOT_INSIDE=1 exec xvfb-run -a -s "-screen 0 ${QUILLMAR_SHOT_SCREEN:-1024x768x24}" bash "$0" "$build"
fi

# A copy of the program and its data, so that no settings file from an earlier
# run changes what the pictures show, and none is left in the build.
work=$(mktemp -d)
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$build/bin/quillmar" "$work/"
cp -r "$build/bin/data" "$work/"

QT_QPA_PLATFORM=xcb "$work/quillmar" &
app=$!

main=$(xdotool search --sync --onlyvisible --name '^Quillmar$' | head -n1)
sleep 1
mkdir -p "$top/docs"
import -window "$main" "$top/docs/main-window.png"

# Config > Preference... through the menu's access keys.
xdotool windowfocus --sync "$main"
xdotool key --window "$main" alt+c
sleep 0.5
xdotool key p
preference=$(xdotool search --sync --onlyvisible --name '^Preference$' | head -n1)
sleep 1
import -window "$preference" "$top/docs/preferences-window.png"

echo "wrote $top/docs/main-window.png and $top/docs/preferences-window.png"
