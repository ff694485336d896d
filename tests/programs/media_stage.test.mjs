// The stage of media_clips.tvr: the clips attached by export name must be drawn where the
// program put them, in their own colours, and nothing else.
//   TVRC=build/tvrc node --test tests/programs/media_stage.test.mjs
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

test('clips from SHAPE, LINK and EXPORT appear where the program attached them', () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'media-stage-'));
  try {
    fs.cpSync(path.join(programs, 'fixtures'), path.join(work, 'fixtures'), { recursive: true });
    const source = path.join(work, 'media_clips.tvr');
    fs.copyFileSync(path.join(programs, 'media_clips.tvr'), source);
    execFileSync(tvrc, [source], { stdio: 'inherit' });
    const shot = path.join(work, 'stage.png');
    execFileSync('node', [path.join(root, 'tools/tvrun/tvrun'), '--png', shot, path.join(work, 'media_clips.swf')], {
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    const png = decodePng(fs.readFileSync(shot));
    const scale = png.width / 200;  // the stage is 200 x 100 pixels
    assert.equal(png.height, 100 * scale);
    const red = [255, 0, 0];
    const blue = [0, 0, 255];
    const white = [255, 255, 255];
    const expected = [
      // redBox at (10, 10), 40 x 40: inside near both corners, and just outside.
      [12, 12, red], [47, 47, red], [30, 30, red], [53, 30, white], [30, 53, white], [7, 30, white],
      // blueClip at (80, 20), 30 x 20.
      [82, 22, blue], [107, 37, blue], [113, 30, white], [95, 43, white],
      // redAgain (the redBox clip under its second name) at (150, 50).
      [152, 52, red], [187, 87, red], [170, 47, white],
      // Nothing else on the stage.
      [120, 80, white], [60, 70, white], [195, 5, white],
    ];
    const wrong = expected
      .map(([x, y, colour]) => ({ x, y, colour, seen: png.pixel(Math.round(x * scale), Math.round(y * scale)) }))
      .filter(({ colour, seen }) => seen.some((v, i) => Math.abs(v - colour[i]) > 8));
    assert.deepEqual(wrong, []);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
