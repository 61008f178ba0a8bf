#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes a picture of a page in the light theme beside the same page in the dark
# theme, all categories marked, for README.md.
#   bash tools/page_screenshots.sh [build folder]
# Needs chromium and imagemagick (convert).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for theme in light dark; do
  "$build/bin/quillmar-convert" --more --theme "$theme" --page -f html4.01 \
    -o "$work/$theme.html" "$top/docs/theme-sample.cpp"
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=640,215 \
    --screenshot="$work/$theme.png" "file://$work/$theme.html" >/dev/null 2>&1
done
convert "$work/light.png" "$work/dark.png" +append "$top/docs/light-and-dark-pages.png"
echo "wrote $top/docs/light-and-dark-pages.png"
