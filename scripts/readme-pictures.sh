#!/usr/bin/env bash
# The README's two pictures of the slab example, drawn from the real PDF pages
# that scripts/run-example.sh makes, so that they show the sheet as it prints:
# the narrow face embedded in the PDF, the true proportions of the A2 sheet.
#
# Each page is rendered by pdftoppm at twice the size wanted and scaled down
# by ImageMagick (which smooths the thin lines better than rendering at the
# small size), without the date chunks, so that the same PDF gives the same
# picture. Run scripts/run-example.sh first; WIDTH sets the width in pixels.
set -euo pipefail
cd "$(dirname "$0")/.."
width=${WIDTH:-1600}
example=out/example

for tool in pdftoppm convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (Debian: poppler-utils, imagemagick)" >&2; exit 1; }
done

# picture PDF PNG: the one page of PDF as PNG, WIDTH pixels wide.
picture() {
  local pdf=$1 png=$2 tmp
  [ -f "$pdf" ] || { echo "$pdf is missing: run scripts/run-example.sh first" >&2; exit 1; }
  tmp=$(mktemp -d)
  pdftoppm -png -singlefile -scale-to-x $((2 * width)) -scale-to-y -1 "$pdf" "$tmp/page"
  convert "$tmp/page.png" -resize "${width}x" -strip -define png:exclude-chunks=date,time "$png"
  rm -rf "$tmp"
  echo "$png from $pdf"
}

picture "$example/POS1_MY.pdf" docs/slab_my.png
picture "$example/borders/POS1_MXY_LINIEN.pdf" docs/slab_mxy_borders.png
