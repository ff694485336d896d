// Drawing on the stage: api_drawing.tvr draws with line styles, solid, translucent and
// gradient fills, straight edges and curves, and clears a clip. The player's screenshot
// must show each where the program put it: inside and outside the outline, inside the
// curves and in the corners they cut off, the blend and both ends of the gradient.
//   TVRC=build/tvrc node --test tests/programs/api_drawing.test.mjs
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

const WHITE = [255, 255, 255];
const RED = [255, 0, 0];
const BLUE = [0, 0, 255];
const GREEN = [0, 128, 0];
const BLACK = [0, 0, 0];

// [x, y, colour, what is there]
const PIXELS = [
  [35, 35, RED, 'inside the square'],
  [10, 35, BLUE, 'on the outline, centred on the edge'],
  [12, 12, BLUE, 'the outline at a corner'],
  [5, 35, WHITE, 'outside the outline'],
  [130, 50, GREEN, 'the middle of the disc'],
  [130, 23, GREEN, 'inside the top curve'],
  [103, 23, WHITE, 'a corner cut off by the curves'],
  [157, 77, WHITE, 'another corner cut off'],
  [50, 80, BLACK, 'on the line'],
  [50, 85, WHITE, 'beside the line'],
  [80, 20, [127, 127, 255], 'blue at half opacity over white'],
  [180, 20, WHITE, 'where the cleared clip was'],
  [195, 5, WHITE, 'the background'],
];
const SLACK = 3;

test('lines, fills, curves and gradients are drawn where the program put them', () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'api-drawing-'));
  try {
    const source = path.join(work, 'api_drawing.tvr');
    fs.copyFileSync(path.join(programs, 'api_drawing.tvr'), source);
    execFileSync(tvrc, [source], { stdio: 'inherit' });
    const shot = path.join(work, 'stage.png');
    const traces = execFileSync('node', [path.join(root, 'tools/tvrun/tvrun'), '--png', shot, path.join(work, 'api_drawing.swf')], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    assert.equal(traces, fs.readFileSync(path.join(programs, 'api_drawing.out'), 'utf8'));
    const image = decodePng(fs.readFileSync(shot));
    assert.deepEqual([image.width, image.height], [200, 100]);
    for (const [x, y, colour, what] of PIXELS) {
      const got = image.pixel(x, y);
      assert.ok(got.every((v, i) => Math.abs(v - colour[i]) <= SLACK), `${what} (${x}, ${y}): ${got} instead of ${colour}`);
    }
    // The gradient runs from red at its left end to blue at its right end.
    const [left, right] = [image.pixel(102, 91), image.pixel(188, 91)];
    assert.ok(left[0] > 200 && left[2] < 60, `left end of the gradient: ${left}`);
    assert.ok(right[2] > 200 && right[0] < 60, `right end of the gradient: ${right}`);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
