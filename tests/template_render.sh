#!/usr/bin/env bash
# The drilling template through the renderers a builder prints it with, measured
# in pixels: the reference edge, the hole, the probe gauge and the 100 mm scale
# bar must come out at true size; and every line of text must stay inside the
# page, and every caption of the strip inside the strip, for cans whose words
# are long and whose strips are narrow.
# Usage: template_render.sh rsvg|chromium CWCALC
#   rsvg      rsvg-convert to PNG at 254 dpi (10 pixels per mm); the words in
#             DejaVu Sans and in Liberation Sans (whose widths are Arial's)
#   chromium  headless Chromium printing it to PDF as a browser user would,
#             checked with pdfinfo (one A4 or Letter page) and pdftoppm at 254 dpi;
#             the words in DejaVu Sans, in screenshots at 96 dpi
# Exit status 77 means skipped (a renderer is missing).
set -euo pipefail
mode=$1 cwcalc=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
need() { command -v "$1" >/dev/null || { echo "skipped: $1 not installed (Debian: $2)"; exit 77; }; }
need python3 python3

"$cwcalc" --template="$work/can.svg" 90 6 >/dev/null
"$cwcalc" --json 90 6 >"$work/can.json"

case $mode in
rsvg)
  need rsvg-convert librsvg2-bin
  need pdftotext poppler-utils
  rsvg-convert --dpi-x 254 --dpi-y 254 -o "$work/can.png" "$work/can.svg"
  image="$work/can.png"
  ;;
chromium)
  need chromium chromium
  need pdftoppm poppler-utils
  need pdfinfo poppler-utils
  flags=(--headless --disable-gpu --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --user-data-dir="$work/profile"
    --no-pdf-header-footer --print-to-pdf="$work/can.pdf")
  # Chromium will not start as root without this; users are not root.
  [ "$(id -u)" != 0 ] || flags+=(--no-sandbox)
  timeout 120 chromium "${flags[@]}" "file://$work/can.svg" >"$work/chromium.log" 2>&1 ||
    { cat "$work/chromium.log"; echo "FAIL: chromium did not print"; exit 1; }
  info=$(pdfinfo "$work/can.pdf")
  echo "$info" | grep -E '^(Pages|Page size):'
  grep -q '^Pages: *1$' <<<"$info" || { echo "FAIL: the template is not one page"; exit 1; }
  grep -Eq '^Page size: *(612 x 792|595(\.[0-9]+)? x 841(\.[0-9]+)?|595(\.[0-9]+)? x 842) pts' <<<"$info" ||
    { echo "FAIL: the page is neither Letter nor A4"; exit 1; }
  pdftoppm -r 254 -gray -png -singlefile "$work/can.pdf" "$work/can"
  image="$work/can.png"
  ;;
*) echo "unknown mode $mode"; exit 2 ;;
esac

# The PNG reader both checks use: read_png(path) gives width, height and the
# ink (dark, opaque pixels) row by row.
cat >"$work/png.py" <<'PYTHON'
import struct, zlib

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and interlace == 0, "only 8-bit, non-interlaced PNG"
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1: line[i] = (line[i] + left) & 255
            elif kind == 2: line[i] = (line[i] + up) & 255
            elif kind == 3: line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        previous = line
    # Ink: dark and opaque (rsvg leaves the paper transparent).
    def ink(line, x):
        p = line[x * channels:(x + 1) * channels]
        grey = p[0] if channels <= 2 else (p[0] + p[1] + p[2]) // 3
        alpha = p[-1] if channels in (2, 4) else 255
        return alpha > 128 and grey < 128
    return width, height, [[ink(line, x) for x in range(width)] for line in rows]
PYTHON

python3 - "$image" "$work/can.json" "$mode" "$work" <<'PYTHON'
import json, sys
sys.path.insert(0, sys.argv[4])
from png import read_png

width, height, ink = read_png(sys.argv[1])
figures = json.load(open(sys.argv[2]))
px_per_mm = 254 / 25.4

# Every horizontal run of ink at least 20 mm long: (length, row, start).
runs = []
for y in range(height):
    x = 0
    row = ink[y]
    while x < width:
        if row[x]:
            start = x
            while x < width and row[x]:
                x += 1
            if x - start >= 10 * px_per_mm:
                runs.append((x - start, y, start))
        else:
            x += 1

def find(length_mm, what):
    target = length_mm * px_per_mm
    near = [r for r in runs if abs(r[0] - target) <= 0.4 * px_per_mm]
    if not near:
        sys.exit("FAIL: no %s of %.2f mm (%d px) found; runs: %s" %
                 (what, length_mm, target, sorted({r[0] for r in runs})[-12:]))
    rows = sorted({r[1] for r in near})
    middle = (rows[0] + rows[-1]) / 2
    lengths = sorted(r[0] for r in near)
    length = lengths[len(lengths) // 2]
    print("%-12s %7.2f mm drawn as %5d px = %.2f mm (row %.1f)" %
          (what, length_mm, length, length / px_per_mm, middle))
    return middle, near[0][2]

scale_row, _ = find(100.0, "scale bar")
gauge_row, _ = find(figures["probe_length_mm"], "probe gauge")
edge_row, edge_x = find(170.0, "back edge")
# The crosshair's horizontal arm, below the edge and above the gauge: 13 mm
# long for the 3 mm pilot hole.
arms = [r for r in runs if edge_row + 5 < r[1] < gauge_row - 20 and abs(r[0] - 13 * px_per_mm) <= 4]
if not arms:
    sys.exit("FAIL: no crosshair found")
arm_rows = sorted({r[1] for r in arms})
hole_row = (arm_rows[0] + arm_rows[-1]) / 2
distance_mm = (hole_row - edge_row) / px_per_mm
print("hole centre  %.2f mm from the edge (probe to back %.2f mm)" % (distance_mm, figures["probe_to_back_mm"]))
if abs(distance_mm - figures["probe_to_back_mm"]) > 0.3:
    sys.exit("FAIL: the hole is not at the probe-to-back distance")
print("%s: the template renders at true size" % sys.argv[3])
PYTHON

# The words: each case's template with its text alone, on a canvas wider and
# taller than the page so that text past an edge shows, in each font: the
# page's text inside the page's 180 mm, the strip's captions inside the strip.
words_cases=(
  "90 6"
  "76.2 1"
  "--band=5 40 100"
  "--band=6 30 233"
  "--mhz=1420.405 --hole=20 160"
  "--outer=36 --wall=0.5 --band=5 36"
  "--back-inset=6.5 90 6"
  "--back-inset=12 --band=6 30 1"
)
fonts=("DejaVu Sans" "Liberation Sans")
[ "$mode" = chromium ] && fonts=("DejaVu Sans")
# Chromium will not start as root without this; users are not root.
no_sandbox=()
[ "$(id -u)" != 0 ] || no_sandbox=(--no-sandbox)
n=0
for case in "${words_cases[@]}"; do
  read -r -a args <<<"$case"
  n=$((n + 1))
  "$cwcalc" --template="$work/w$n.svg" "${args[@]}" >"$work/w$n.out"
  for font in "${fonts[@]}"; do
    for part in page strip; do
      canvas="$work/w$n-${font// /}-$part"
      bounds=$(python3 - "$work/w$n.svg" "$font" "$part" "$canvas.svg" <<'PYTHON'
import re, sys
svg, font, part, out = sys.argv[1:]
text = open(svg).read()
strip = re.search(r'<rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)"', text)
left, top, width, height = map(float, strip.groups())
lines = re.findall(r'  <text [^>]*>.*</text>\n', text)
y_of = lambda line: float(re.search(r' y="([0-9.]+)"', line).group(1))
if part == "strip":
    # The caption over the strip's top edge and those inside the strip.
    lines = [l for l in lines if top - 3 <= y_of(l) <= top + height]
else:
    left, width = 0.0, 180.0
body = "".join(l.replace('font-family="sans-serif"', 'font-family="%s"' % font) for l in lines)
open(out, "w").write('<svg xmlns="http://www.w3.org/2000/svg" width="220mm" height="260mm" '
                     'viewBox="0 0 220 260"><rect width="220" height="260" fill="#fff"/>\n' +
                     body + '</svg>\n')
print(left, width, len(lines))
PYTHON
)
      # Where the text's ink begins and ends, in mm: from the words' boxes of
      # rsvg's PDF (the font's own metrics, as cairo sets them), or from
      # the pixels of Chromium's picture.
      case $mode in
      rsvg)
        rsvg-convert -f pdf -o "$canvas.pdf" "$canvas.svg"
        pdftotext -bbox "$canvas.pdf" "$canvas.html"
        extent=$(python3 - "$canvas.html" <<'PYTHON'
import re, sys
boxes = [(float(a), float(b)) for a, b in
         re.findall(r'<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)"', open(sys.argv[1]).read())]
mm = 25.4 / 72
print(min(a for a, _ in boxes) * mm, max(b for _, b in boxes) * mm) if boxes else print("none")
PYTHON
)
        ;;
      chromium)
        timeout 120 chromium --headless --disable-gpu --no-first-run --disable-background-networking \
          --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
          --window-size=832,983 --screenshot="$canvas.png" "file://$canvas.svg" \
          "${no_sandbox[@]}" >"$work/chromium.log" 2>&1 ||
          { cat "$work/chromium.log"; echo "FAIL: chromium did not draw $canvas.svg"; exit 1; }
        extent=$(python3 - "$canvas.png" "$work" <<'PYTHON'
import sys
sys.path.insert(0, sys.argv[2])
from png import read_png
w, h, ink = read_png(sys.argv[1])
columns = [x for x in range(w) if any(row[x] for row in ink)]
px_per_mm = w / 220.0
print(columns[0] / px_per_mm, (columns[-1] + 1) / px_per_mm) if columns else print("none")
PYTHON
)
        ;;
      esac
      read -r left width count <<<"$bounds"
      python3 - "$extent" "$left" "$width" "$count" "$case" "$font" "$part" <<'PYTHON'
import sys
extent, left, width, count, case, font, part = sys.argv[1:]
if extent == "none":
    sys.exit("FAIL: %s: no %s text drawn in %s" % (case, part, font))
first, last = map(float, extent.split())
left, width = float(left), float(width)
where = "page" if part == "page" else "strip"
print("%-36s %-15s %-5s text, %2s lines: %6.1f to %6.1f mm; the %-5s %6.1f to %6.1f mm" %
      (case, font, part, count, first, last, where, left, left + width))
if first < left - 0.3 or last > left + width + 0.3:
    sys.exit("FAIL: %s: %s text in %s runs past the %s" % (case, part, font, where))
PYTHON
    done
  done
done
echo "$mode: every line of text stays inside the page and every caption inside its strip"
