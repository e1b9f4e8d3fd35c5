#!/usr/bin/env bash
# Draws the PNG icons in packaging/icons from packaging/telim-config.svg. The PNGs are
# committed, so that no build needs an image converter; run this after changing the SVG.
# Needs rsvg-convert (package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || {
  echo "draw-icons.sh: rsvg-convert is needed (package librsvg2-bin)" >&2
  exit 2
}
for size in 16 24 32 48 64 128 256; do
  mkdir -p "packaging/icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" -o "packaging/icons/${size}x${size}/telim-config.png" \
    packaging/telim-config.svg
done
ls -l packaging/icons/*/telim-config.png
