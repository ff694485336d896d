// Embedded glyphs on the stage: font_embedded.tvr embeds A and B of DejaVu Sans Bold and
// shows "AB" and "CC" in two fields that draw with embedded fonts only. The screenshot must
// hold the two letters where the font's metrics put them, upright, and nothing for C.
//   TVRC=build/tvrc node --test tests/programs/font_screenshot.test.mjs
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

const STAGE = { width: 240, height: 120 };
const SHOWN = { x: 10, y: 5, width: 220, height: 50 };    // the field holding "AB"
const MISSING = { x: 10, y: 65, width: 220, height: 50 }; // the field holding "CC"

// Where the ink of "AB" at 40 pixels must lie. DejaVu Sans Bold has 2048 units per em: the
// first baseline is the field's 2-pixel gutter plus the ascent (1901 units, 37.1 pixels)
// below the field's top, so at y 44.1; capitals are 1493 units high (29.2 pixels), so they
// start at y 14.9; A starts at the gutter (x 12) and advances 1585 units (31 pixels), and B's
// ink ends 1417 units (27.7 pixels) after that.
const INK = { left: 12, top: 15, right: 70, bottom: 43 };
const SLACK = 2;  // antialiased edges

test('embedded glyphs are drawn, a glyph left out is not', () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'font-screenshot-'));
  try {
    const source = path.join(work, 'font_embedded.tvr');
    fs.copyFileSync(path.join(programs, 'font_embedded.tvr'), source);
    execFileSync(tvrc, [source], { stdio: 'inherit' });
    const shot = path.join(work, 'stage.png');
    const traces = execFileSync('node', [path.join(root, 'tools/tvrun/tvrun'), '--png', shot, path.join(work, 'font_embedded.swf')], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    assert.equal(traces, fs.readFileSync(path.join(programs, 'font_embedded.out'), 'utf8'));

    const png = decodePng(fs.readFileSync(shot));
    const scale = png.width / STAGE.width;
    assert.ok(scale >= 1, `screenshot ${png.width} x ${png.height}`);
    assert.equal(png.height, STAGE.height * scale, 'stage proportions');
    // Ink: a stage pixel whose centre is clearly darker than the white background.
    const ink = (x, y) => png.pixel(Math.floor((x + 0.5) * scale), Math.floor((y + 0.5) * scale)).some((v) => v < 128);
    const inside = (r, x, y) => x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;

    const box = { left: Infinity, top: Infinity, right: -1, bottom: -1 };
    const stray = [];
    const missing = [];
    for (let y = 0; y < STAGE.height; y++)
      for (let x = 0; x < STAGE.width; x++) {
        if (!ink(x, y)) continue;
        if (inside(MISSING, x, y)) missing.push([x, y]);
        else if (!inside(SHOWN, x, y)) stray.push([x, y]);
        else {
          box.left = Math.min(box.left, x);
          box.top = Math.min(box.top, y);
          box.right = Math.max(box.right, x);
          box.bottom = Math.max(box.bottom, y);
        }
      }
    assert.deepEqual(missing.slice(0, 10), [], `${missing.length} pixels drawn for C, whose glyph is not embedded`);
    assert.deepEqual(stray.slice(0, 10), [], `${stray.length} pixels drawn outside the fields`);
    for (const side of ['left', 'top', 'right', 'bottom'])
      assert.ok(Math.abs(box[side] - INK[side]) <= SLACK, `ink ${JSON.stringify(box)}, expected about ${JSON.stringify(INK)}`);

    // The A stands upright: its apex is narrow and its feet stand wide apart.
    const span = (y) => {
      const xs = [];
      for (let x = INK.left; x < INK.left + 31; x++) if (ink(x, y)) xs.push(x);
      return xs.length ? xs[xs.length - 1] - xs[0] + 1 : 0;
    };
    const apex = span(box.top + 1);
    const feet = span(box.bottom - 1);
    assert.ok(apex > 0 && feet > 2 * apex, `A is ${apex} pixels wide at the top and ${feet} at the bottom`);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
