#!/bin/sh
# Rebuilds ovanta-default-sans.ttf, the face compiled into Ovanta for drawing
# text when no system font is found. It is DejaVu Sans cut down to Latin
# (U+0020-U+017F) and renamed, as the Bitstream Vera licence asks of any
# modified copy. Needs fontTools (Debian: python3-fonttools); the build itself
# only reads the committed .ttf.
#
# usage: pixels/fonts/make-default-font.sh [path/to/DejaVuSans.ttf]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_font=${1:-/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf}
python=${PYTHON:-/usr/bin/python3}
out="$here/ovanta-default-sans.ttf"

"$python" -m fontTools.subset "$source_font" \
  --unicodes="U+0020-017F" \
  --layout-features='' \
  --no-glyph-names \
  --name-IDs='0,1,2,3,4,5,6,13,14,16,17' \
  --output-file="$out.tmp"

# Every name record that carries the family name gets the new one; copyright
# (0) and licence (13, 14) records stay as they are.
"$python" - "$out.tmp" "$out" <<'PY'
import sys
from fontTools.ttLib import TTFont

FAMILY = "Ovanta Default Sans"
POSTSCRIPT = "OvantaDefaultSans"
font = TTFont(sys.argv[1])
names = font["name"]
replacements = {
    1: FAMILY,
    3: FAMILY + " Book",
    4: FAMILY,
    6: POSTSCRIPT,
    16: FAMILY,
}
for record in names.names:
    if record.nameID in replacements:
        record.string = replacements[record.nameID]
for record in names.names:
    if record.nameID in (1, 3, 4, 6, 16, 17):
        text = record.toUnicode()
        assert "Vera" not in text and "Bitstream" not in text and "DejaVu" not in text, text
font.save(sys.argv[2])
PY
rm -f "$out.tmp"
echo "wrote $out ($(wc -c < "$out") bytes)"
