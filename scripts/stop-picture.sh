#!/usr/bin/env bash
# Draws the stop picture that covers the output while no channel plays:
#   scripts/stop-picture.sh <target.bmp> [second line]
# A 1920x1080 24-bit BMP with "停播" (and the second line) on a blue gradient.
# Its bottom-left pixel is the colour the overlay leaves out, so it gets a
# colour of its own there and nowhere else. Needs convert (imagemagick).
set -euo pipefail

target="${1:?usage: stop-picture.sh <target.bmp> [second line]}"
line="${2:-}"
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
text=()
if [ -f "$font" ]; then
  text=(-font "$font" -fill white -gravity center -pointsize 150 -annotate +0-60 '停播')
  if [ -n "$line" ]; then
    text+=(-pointsize 60 -annotate +0+120 "$line")
  fi
fi
convert -size 1920x1080 gradient:'#203a70-#0a1028' "${text[@]}" \
  -fill '#010203' -draw 'point 0,1079' -type TrueColor "BMP3:$target"
