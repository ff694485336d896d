// Pictures on the stage: a movie whose switches set the stage size and background and embed
// an 8-bit bitmap, two 32-bit bitmaps and a JPEG picture, all made here. The program shows
// each one in a clip of its own; the player's screenshot must hold them pixel for pixel (the
// JPEG as the reference decoder reads it, within the decoders' rounding).
//   TVRC=build/tvrc node --test tests/programs/stage_pictures.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { decodePng } from '../../tools/tvrun/fixtures/png.mjs';

const programs = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(programs, '../..');
const tvrc = path.resolve(process.env.TVRC ?? path.join(root, 'build/tvrc'));

const STAGE = { width: 160, height: 120 };
const BACKGROUND = [0x33, 0x66, 0xcc];

const PROGRAM = `program StagePictures;
{$FRAME_WIDTH 160}
{$frame_height $78}
{$BACKGROUND $3366CC}
{$BITMAP Indexed 'indexed.bmp'}
{$BITMAP Alpha 'alpha.bmp'}
{$BITMAP TopDown 'topdown.bmp'}
{$JPEG Photo 'photo.jpg'}
type
  BitmapData = external class(flash.display.BitmapData)
    class function loadBitmap(id: string): BitmapData;
    property width: Integer readonly;
    property height: Integer readonly;
  end;
  MovieClip = external class
    function createEmptyMovieClip(name: string; depth: Integer): MovieClip;
    procedure attachBitmap(bmp: BitmapData; depth: Integer);
    property _x: Integer;
    property _y: Integer;
  end;
var
  _root: MovieClip external;
  depth: Integer;

procedure Show(id: string; x, y: Integer);
var
  bmp: BitmapData;
  clip: MovieClip;
begin
  depth := depth + 1;
  bmp := BitmapData.loadBitmap(id);
  clip := _root.createEmptyMovieClip('clip' + id, depth);
  clip.attachBitmap(bmp, 1);
  clip._x := x;
  clip._y := y;
  trace(id + ' ' + IntToStr(bmp.width) + ' x ' + IntToStr(bmp.height))
end;

begin
  depth := 0;
  Show('Indexed', 10, 10);
  Show('Alpha', 40, 10);
  Show('TopDown', 70, 10);
  Show('Photo', 10, 50)
end.
`;

// Windows bitmap files. rows holds the pixel rows in file order, padding included.
function bmpFile({ width, height, bits, palette = [], coloursUsed = 0, rows }) {
  const offset = 54 + 4 * palette.length;
  const head = Buffer.alloc(offset);
  head.write('BM', 0, 'latin1');
  head.writeUInt32LE(offset + rows.length, 2);
  head.writeUInt32LE(offset, 10);
  head.writeUInt32LE(40, 14);
  head.writeInt32LE(width, 18);
  head.writeInt32LE(height, 22);
  head.writeUInt16LE(1, 26);
  head.writeUInt16LE(bits, 28);
  head.writeUInt32LE(rows.length, 34);
  head.writeUInt32LE(coloursUsed, 46);
  palette.forEach(([r, g, b], i) => {
    head[54 + 4 * i] = b;
    head[55 + 4 * i] = g;
    head[56 + 4 * i] = r;
  });
  return Buffer.concat([head, rows]);
}

// 7 x 5 pixels of a 16-colour palette; rows have a stride of 8, the padding byte being an
// index whose colour appears nowhere in the picture.
function indexedPicture() {
  const width = 7;
  const height = 5;
  const palette = Array.from({ length: 16 }, (_, k) => [(k * 53 + 20) & 255, (k * 97 + 40) & 255, (k * 31 + 90) & 255]);
  const index = (x, y) => (x * 3 + y * 5) % 15;  // entry 15 is only in the padding
  const rows = Buffer.alloc(8 * height);
  for (let y = 0; y < height; y++) {
    const row = height - 1 - y;  // bottom row first
    for (let x = 0; x < 8; x++) rows[row * 8 + x] = x < width ? index(x, y) : 15;
  }
  return {
    data: bmpFile({ width, height, bits: 8, palette, coloursUsed: 16, rows }),
    width,
    height,
    expected: (x, y) => palette[index(x, y)],
  };
}

// 32-bit pictures: every third pixel has alpha 0 (its colour bytes are not black),
// the others are opaque. topDown stores the top row first, as a negative height says.
function alphaPicture(width, height, topDown, seed) {
  const colour = (x, y) => [(x * 40 + seed) & 255, (y * 60 + seed * 3) & 255, (x * y * 17 + 30) & 255];
  const clear = (x, y) => (x + 2 * y + seed) % 3 === 0;
  const rows = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    const row = topDown ? y : height - 1 - y;
    for (let x = 0; x < width; x++) {
      const [r, g, b] = clear(x, y) ? [250, 250, 250] : colour(x, y);
      rows.set([b, g, r, clear(x, y) ? 0 : 255], (row * width + x) * 4);
    }
  }
  return {
    data: bmpFile({ width, height: topDown ? -height : height, bits: 32, rows }),
    width,
    height,
    expected: (x, y) => (clear(x, y) ? BACKGROUND : colour(x, y)),
  };
}

// Binary PPM (P6) files, as cjpeg takes and djpeg gives them.
function ppmFile(width, height, pixel) {
  const data = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) data.set(pixel(x, y), (y * width + x) * 3);
  return Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`, 'latin1'), data]);
}

function readPpm(file) {
  const fields = file.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(fields, 'a binary PPM file');
  const width = Number(fields[1]);
  const data = file.subarray(fields[0].length);
  return (x, y) => [...data.subarray((y * width + x) * 3, (y * width + x) * 3 + 3)];
}

// A smooth 40 x 24 picture, encoded by cjpeg; the expected pixels are djpeg's reading of it.
function jpegPicture(work) {
  const width = 40;
  const height = 24;
  const source = path.join(work, 'photo.ppm');
  fs.writeFileSync(source, ppmFile(width, height, (x, y) => [40 + x * 5, 200 - y * 6, 60 + ((x + y) * 3)]));
  const data = execFileSync('cjpeg', ['-quality', '95', source]);
  const decoded = execFileSync('djpeg', ['-pnm'], { input: data });
  return { data, width, height, expected: readPpm(decoded) };
}

test('stage size, background and embedded pictures reach the screen', () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'stage-pictures-'));
  try {
    const pictures = {
      Indexed: { ...indexedPicture(), x: 10, y: 10, name: 'indexed.bmp', tolerance: 2 },
      Alpha: { ...alphaPicture(6, 4, false, 1), x: 40, y: 10, name: 'alpha.bmp', tolerance: 2 },
      TopDown: { ...alphaPicture(5, 3, true, 2), x: 70, y: 10, name: 'topdown.bmp', tolerance: 2 },
      Photo: { ...jpegPicture(work), x: 10, y: 50, name: 'photo.jpg', tolerance: 6 },
    };
    for (const p of Object.values(pictures)) fs.writeFileSync(path.join(work, p.name), p.data);
    const source = path.join(work, 'pictures.tvr');
    fs.writeFileSync(source, PROGRAM);
    execFileSync(tvrc, [source], { stdio: 'inherit' });

    const shot = path.join(work, 'stage.png');
    const traces = execFileSync('node', [path.join(root, 'tools/tvrun/tvrun'), '--png', shot, path.join(work, 'pictures.swf')], {
      encoding: 'latin1',
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    assert.deepEqual(
      traces.trim().split('\n'),
      Object.entries(pictures).map(([id, p]) => `${id} ${p.width} x ${p.height}`),
    );

    const png = decodePng(fs.readFileSync(shot));
    const scale = png.width / STAGE.width;
    assert.ok(scale >= 1, `screenshot ${png.width} x ${png.height}`);
    assert.equal(png.height, STAGE.height * scale, 'stage proportions');
    // The centre of a stage pixel in the screenshot.
    const seen = (x, y) => png.pixel(Math.floor((x + 0.5) * scale), Math.floor((y + 0.5) * scale));
    const far = (a, b, tolerance) => a.some((v, i) => Math.abs(v - b[i]) > tolerance);

    const wrong = [];
    const covered = new Set();
    for (const [id, p] of Object.entries(pictures)) {
      for (let y = 0; y < p.height; y++)
        for (let x = 0; x < p.width; x++) {
          covered.add(`${p.x + x},${p.y + y}`);
          const expected = p.expected(x, y);
          const actual = seen(p.x + x, p.y + y);
          if (far(actual, expected, p.tolerance)) wrong.push({ id, x, y, expected, actual });
        }
    }
    // Everything around the pictures is background, up to the stage's edges.
    for (let y = 0; y < STAGE.height; y++)
      for (let x = 0; x < STAGE.width; x++) {
        if (covered.has(`${x},${y}`)) continue;
        const actual = seen(x, y);
        if (far(actual, BACKGROUND, 1)) wrong.push({ id: 'background', x, y, expected: BACKGROUND, actual });
      }
    assert.deepEqual(wrong.slice(0, 20), [], `${wrong.length} pixels differ`);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
