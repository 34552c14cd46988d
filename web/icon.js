// Draws the app's icon: the can as the page draws it, from the side (closed
// back at the left, the socket on top, the probe reaching in), as a PNG of
// the size asked for. A maskable icon keeps the drawing inside the middle
// 80 %, the safe zone that every icon shape leaves whole.
// Usage: node icon.js SIZE OUTPUT.png [maskable]
"use strict";
const fs = require("fs");
const zlib = require("zlib");

const [size, output, kind] = [Number(process.argv[2]), process.argv[3], process.argv[4]];
const maskable = kind === "maskable";
const pixels = Buffer.alloc(size * size * 4);

function fill(x0, y0, x1, y1, [r, g, b]) {
  for (let y = Math.max(0, Math.round(y0)); y < Math.min(size, Math.round(y1)); ++y) {
    for (let x = Math.max(0, Math.round(x0)); x < Math.min(size, Math.round(x1)); ++x) {
      pixels.set([r, g, b, 255], (y * size + x) * 4);
    }
  }
}

// The page's colours: ink, the can's face, the probe's red, the socket.
const INK = [27, 31, 36];
const FACE = [246, 248, 250];
const PROBE = [207, 34, 46];
const SOCKET = [87, 96, 106];
const BACKGROUND = [9, 105, 218];

fill(0, 0, size, size, BACKGROUND);
// The drawing in units of a 100-unit square, scaled and, for a maskable
// icon, shrunk into the safe zone.
const scale = size / 100 * (maskable ? 0.7 : 0.9);
const offset = (size - 100 * scale) / 2;
const box = (x0, y0, x1, y1, colour) =>
  fill(offset + x0 * scale, offset + y0 * scale, offset + x1 * scale, offset + y1 * scale, colour);
box(8, 30, 92, 82, INK);      // the can's wall
box(11, 33, 89, 79, FACE);    // its inside
box(8, 30, 16, 82, INK);      // the closed back
box(33, 20, 45, 33, SOCKET);  // the socket
box(37, 33, 41, 62, PROBE);   // the probe, a quarter wave long

// PNG: signature, IHDR, one IDAT of filtered rows, IEND.
function crc32(buffer) {
  let crc = ~0;
  for (const byte of buffer) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}
function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}
const header = Buffer.alloc(13);
header.writeUInt32BE(size, 0);
header.writeUInt32BE(size, 4);
header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA
const rows = Buffer.alloc(size * (size * 4 + 1));
for (let y = 0; y < size; ++y) pixels.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
fs.writeFileSync(output, Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(rows, { level: 9 })), chunk("IEND", Buffer.alloc(0)),
]));
