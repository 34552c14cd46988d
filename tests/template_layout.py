#!/usr/bin/env python3
"""The drilling template's layout, measured in its SVG: each line of text
measured with the advance widths of the fonts a builder's printer uses
(DejaVu Sans and Liberation Sans, read from their files; the wider of the
two), for cans whose words are long, whose strips are narrow (so that their
captions wrap), whose hole is wide, near cutoff (a bold paragraph) and with
the back's inset. Every line of text stays on the page and inside the
page's margins (the paragraphs' left margin on both sides); every caption
set inside the strip stays inside it; no two lines overlap; nothing stands
across the strip's top edge; a caption made smaller to fit its line fills
that line (to the nearest 0.01 mm of its printed size), so it was made no
smaller than it had to be.

Usage: template_layout.py CWCALC        Exit status 77: a font is missing."""
import html
import os
import re
import struct
import subprocess
import sys

FONTS = {  # weight -> (path, Debian package) of each font the widths must cover
    "normal": [("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"),
               ("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", "fonts-liberation")],
    "bold": [("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core"),
             ("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", "fonts-liberation")],
}
CASES = [
    ["90", "6"],
    ["--back-inset=6.5", "90", "6"],
    ["--hole=16", "90", "6"],
    ["--mhz=1420.405", "--hole=20", "160"],
    ["77.84", "1"],
    ["83", "1"],
    ["--band=6", "--hole=12.7", "30", "1"],
    ["--band=5", "--back-inset=3", "36.6", "165"],
    ["--outer=100", "--wall=3", "--tolerance=0.5", "14"],
    # Narrow strips, where the caption of the strip's lower end wraps and
    # the can's least length, not the hole, sets how long the strip is.
    ["--hole=16", "38", "100"],
    ["--band=6", "31", "233"],
    ["--band=6", "--length=200", "33", "233"],
    ["--band=6", "--hole=12.7", "30.5", "1"],
    ["--band=6", "--back-inset=4", "30", "97"],
    ["--band=6", "--length=150", "--back-inset=2", "--hole=10", "32", "37"],
    ["--band=5", "35", "36"],
    ["--band=5", "--length=120", "35", "165"],
    ["--band=5", "--back-inset=5", "--hole=12", "36", "100"],
    # The can's least length ends just above the page's longest strip.
    ["--mhz=2000", "140"],
]


class Font:
    """The advance widths of a TrueType font, in ems, by character."""

    def __init__(self, path):
        data = open(path, "rb").read()
        tables = {}
        for i in range(struct.unpack(">H", data[4:6])[0]):
            tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            tables[tag.decode()] = data[offset:offset + length]
        self.units = struct.unpack(">H", tables["head"][18:20])[0]
        metrics = struct.unpack(">H", tables["hhea"][34:36])[0]
        hmtx = tables["hmtx"]
        advances = [struct.unpack(">H", hmtx[4 * i:4 * i + 2])[0] for i in range(metrics)]
        self.width = {}
        for char, glyph in self.cmap(tables["cmap"]).items():
            self.width[char] = advances[min(glyph, metrics - 1)] / self.units
        self.missing = advances[0] / self.units

    @staticmethod
    def cmap(table):
        """Character code -> glyph of the Unicode BMP subtable (format 4)."""
        for i in range(struct.unpack(">H", table[2:4])[0]):
            platform, encoding, offset = struct.unpack(">HHI", table[4 + 8 * i:12 + 8 * i])
            if (platform, encoding) in ((3, 1), (0, 3)) and struct.unpack(
                    ">H", table[offset:offset + 2])[0] == 4:
                break
        else:
            sys.exit("no Unicode character map")
        sub = table[offset:]
        segments = struct.unpack(">H", sub[6:8])[0] // 2
        ends = struct.unpack(">%dH" % segments, sub[14:14 + 2 * segments])
        base = 16 + 2 * segments
        starts = struct.unpack(">%dH" % segments, sub[base:base + 2 * segments])
        deltas = struct.unpack(">%dh" % segments, sub[base + 2 * segments:base + 4 * segments])
        range_at = base + 4 * segments
        ranges = struct.unpack(">%dH" % segments, sub[range_at:range_at + 2 * segments])
        glyphs = {}
        for s in range(segments):
            for code in range(starts[s], min(ends[s], 0x2FFF) + 1):
                if ranges[s] == 0:
                    glyph = (code + deltas[s]) & 0xFFFF
                else:
                    at = range_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                    glyph = struct.unpack(">H", sub[at:at + 2])[0]
                    glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
                glyphs[chr(code)] = glyph
        return glyphs

    def measure(self, text):
        return sum(self.width.get(c, self.missing) for c in text)


def attributes(tag):
    return {k: v for k, v in re.findall(r'([\w-]+)="([^"]*)"', tag)}


def main():
    cwcalc = sys.argv[1]
    fonts = {}
    for weight, files in FONTS.items():
        for path, package in files:
            if not os.path.exists(path):
                print("skipped: %s not installed (Debian: %s)" % (path, package))
                sys.exit(77)
        fonts[weight] = [Font(path) for path, _ in files]
    failures = []
    checked = 0
    for case in CASES:
        svg = subprocess.run([cwcalc, "--template=-"] + case, capture_output=True, text=True,
                             check=True).stdout
        name = " ".join(case)
        page = attributes(re.search(r"<svg [^>]*>", svg).group(0))
        page_width, page_height = (float(v) for v in page["viewBox"].split()[2:])
        strip = {k: float(v) for k, v in attributes(re.search(r"<rect [^>]*>", svg).group(0)).items()
                 if k in ("x", "y", "width", "height")}
        lines = []
        for tag, text in re.findall(r"(<text [^>]*>)([^<]*)</text>", svg):
            a = attributes(tag)
            x, y, size = float(a["x"]), float(a["y"]), float(a["font-size"])
            words = html.unescape(text)
            width = size * max(font.measure(words) for font in fonts[a["font-weight"]])
            lines.append((x, y, size, width, words))
        margin = min(x for x, *_ in lines)  # the paragraphs' left margin
        largest = max(size for _, _, size, *_ in lines)
        for x, y, size, width, words in lines:
            checked += 1
            where = "%s: %r (%.2f mm at %.3f, %.3f)" % (name, words, width, x, y)
            if x < margin or x + width > page_width - margin + 1e-6:
                failures.append("%s ends %.3f mm past the page's margin"
                                % (where, x + width - (page_width - margin)))
            if y - size < 0 or y + 0.3 * size > page_height:
                failures.append(where + " is not on the page")
            inside = strip["y"] < y < strip["y"] + strip["height"]
            if inside and (x < strip["x"] or x + width > strip["x"] + strip["width"] + 1e-6):
                failures.append("%s ends %.3f mm past the strip"
                                % (where, x + width - strip["x"] - strip["width"]))
            if y - 0.75 * size < strip["y"] < y + 0.25 * size:
                failures.append(where + " stands across the strip's top edge")
            one_line = not any(x2 == x and s2 == size and 0 < abs(y2 - y) < 2 * size
                               for x2, y2, s2, *_ in lines)
            if inside and size < largest - 1e-9 and one_line:
                # Made smaller to fit: at 0.01 mm more it would not have.
                room = strip["x"] + strip["width"] - 1.5 - x
                if width * (size + 0.01) / size <= room:
                    failures.append("%s was made smaller than its line needs (%.3f of %.3f mm)"
                                    % (where, width, room))
        for i, (x1, y1, s1, w1, t1) in enumerate(lines):
            for x2, y2, s2, w2, t2 in lines[i + 1:]:
                apart = abs(y1 - y2) >= 0.95 * max(s1, s2)
                if not apart and x1 < x2 + w2 and x2 < x1 + w1:
                    failures.append("%s: %r and %r overlap" % (name, t1, t2))
    for failure in failures:
        print("FAIL " + failure)
    if failures:
        sys.exit(1)
    print("template layout: %d lines of %d templates measured in both fonts, all in place"
          % (checked, len(CASES)))


if __name__ == "__main__":
    main()
