// Plays movies in the real player (Ruffle in headless Chromium).
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { decodePng } from '../fixtures/png.mjs';
import { action, op, swf, traceOf, tracing } from '../fixtures/swf.mjs';

const TVRUN = new URL('../tvrun', import.meta.url).pathname;
const code = (...parts) => [...parts.flat(), ...op.end];
let dir;

const run = (...args) =>
  new Promise((resolve) =>
    execFile(TVRUN, args, { maxBuffer: 64 << 20 }, (error, stdout, stderr) =>
      resolve({ code: error ? error.code : 0, stdout, stderr }),
    ),
  );

// Writes a movie into the test directory and returns its path.
const movie = (name, bytes) => {
  const file = path.join(dir, name);
  fs.writeFileSync(file, bytes);
  return file;
};

before(() => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tvrun-'));
});
after(() => fs.rmSync(dir, { recursive: true, force: true }));

describe('tvrun', { concurrency: true }, () => {
  test('prints the traces of each movie in order, each under a header', async () => {
    const one = movie('one.swf', tracing('hello', 'two\nlines', 'cr\rline', ''));
    const frames = movie('frames.swf', swf({ frames: [[code(traceOf('f1'))], [code(traceOf('f2'))], [code(traceOf('f3'), op.stop)]] }));
    const traceDir = path.join(dir, 'traces');
    const r = await run('--trace-dir', traceDir, one, frames);
    assert.equal(r.stderr, '');
    assert.equal(r.code, 0);
    assert.equal(r.stdout, `==> ${one} <==\nhello\ntwo\nlines\ncr\nline\n\n==> ${frames} <==\nf1\nf2\nf3\n`);
    assert.equal(fs.readFileSync(path.join(traceDir, 'one.trace'), 'utf8'), 'hello\ntwo\nlines\ncr\nline\n\n');
    assert.equal(fs.readFileSync(path.join(traceDir, 'frames.trace'), 'utf8'), 'f1\nf2\nf3\n');
  });

  test('a sentinel ends the movie at once and is not printed', async () => {
    // Without the sentinel this movie would stay quiet past the timeout.
    const file = movie('sentinel.swf', tracing('before', 'DONE', 'after'));
    const r = await run('--sentinel', 'DONE', '--quiet', '60000', '--timeout', '15000', file);
    assert.deepEqual(r, { code: 0, stdout: 'before\n', stderr: '' });
  });

  test('frame 1 runs at once and later frames at the movie\'s rate', async () => {
    // At 1 fps: frame 1 traces whether it ran within half a second of the
    // start, frame 2 whether it came within half a second of frame 1. It is
    // played after another movie, as a page that has been open a while is
    // where a player's clock can go wrong.
    const t1 = op.push('t1');
    const frame1 = code(t1, op.getTimer, op.setVariable, op.getTimer, op.pushInt(500), op.less, op.trace);
    const frame2 = code(op.getTimer, t1, op.getVariable, op.subtract, op.pushInt(500), op.less, op.trace, op.stop);
    const first = movie('first.swf', tracing('first'));
    const slow = movie('slow.swf', swf({ frameRate: 1, frames: [[frame1], [frame2]] }));
    const r = await run('--quiet', '1500', first, slow);
    assert.deepEqual(r, { code: 0, stdout: `==> ${first} <==\nfirst\n==> ${slow} <==\ntrue\nfalse\n`, stderr: '' });
  });

  test('movies that never end time out, and the movies after them still play', async () => {
    const loopBody = traceOf('loop');
    // Traces in a loop within frame 1: the page is stuck in the script.
    const stuck = movie('stuck.swf', swf({ frames: [[[...loopBody, ...op.jump(-(loopBody.length + 5)), ...op.end]]] }));
    // Traces once a frame, going back to frame 1 from frame 2 for ever.
    const gotoAndPlay1 = code(action(0x81, [0, 0]), [0x06]);
    const ticking = movie('ticking.swf', swf({ frames: [[code(traceOf('tick'))], [gotoAndPlay1]] }));
    const hello = movie('hello.swf', tracing('hello'));
    const r = await run('--timeout', '1500', '--quiet', '400', stuck, ticking, hello);
    assert.equal(r.code, 1);
    assert.equal(r.stderr, `tvrun: ${stuck}: timed out after 1500 ms\ntvrun: ${ticking}: timed out after 1500 ms\n`);
    const m = /^==> (.*) <==\n==> (.*) <==\n((?:tick\n)*)==> (.*) <==\nhello\n$/.exec(r.stdout);
    assert.ok(m, r.stdout);
    assert.deepEqual([m[1], m[2], m[4]], [stuck, ticking, hello]);
    assert.ok(m[3].length / 5 >= 10, `only ${m[3].length / 5} ticks`);
  });

  test('movies the player cannot play fail with its reason; the others still play', async () => {
    const files = [
      [movie('notswf.swf', Buffer.from('hello, world')), /not a SWF file/],
      [movie('throws.swf', swf({ frames: [[[...traceOf('before'), ...op.push('boom'), ...op.throw, ...op.end]]] })), /Uncaught AVM1 error: String\("boom"\)/],
      [movie('badop.swf', swf({ frames: [[[0x01, ...op.end]]] })), /Unknown AVM1 opcode/],
    ];
    const good = movie('good.swf', tracing('good'));
    const r = await run(...files.map(([f]) => f), good);
    assert.equal(r.code, 1);
    const lines = r.stderr.trimEnd().split('\n');
    assert.equal(lines.length, files.length, r.stderr);
    files.forEach(([file, message], i) => {
      assert.ok(lines[i].startsWith(`tvrun: ${file}: `), lines[i]);
      assert.match(lines[i], message);
    });
    assert.match(r.stdout, new RegExp(`==> ${files[1][0]} <==\nbefore\n`));
    assert.match(r.stdout, new RegExp(`==> ${good} <==\ngood\n$`));
  });

  test('saves the stage at the movie\'s own size', async () => {
    const red = movie('red.swf', swf({ background: [0xff, 0, 0], frames: [[[...traceOf('red'), ...op.stop, ...op.end]]] }));
    const blue = movie('blue.swf', swf({ width: 320, height: 240, background: [0, 0, 0xff], frames: [[[...op.stop, ...op.end]]] }));
    const png = path.join(dir, 'stage.png');
    const pngDir = path.join(dir, 'pngs');
    const [single, several] = await Promise.all([run('--png', png, red), run('--png-dir', pngDir, red, blue)]);
    assert.deepEqual(single, { code: 0, stdout: 'red\n', stderr: '' });
    assert.equal(several.code, 0, several.stderr);
    const expected = [
      [png, 800, 600, [255, 0, 0]],
      [path.join(pngDir, 'red.png'), 800, 600, [255, 0, 0]],
      [path.join(pngDir, 'blue.png'), 320, 240, [0, 0, 255]],
    ];
    for (const [file, width, height, colour] of expected) {
      const image = decodePng(fs.readFileSync(file));
      assert.deepEqual([image.width, image.height], [width, height], file);
      for (const [x, y] of [[0, 0], [width - 1, 0], [0, height - 1], [width - 1, height - 1], [width >> 1, height >> 1]]) {
        assert.deepEqual(image.pixel(x, y), colour, `${file} at ${x},${y}`);
      }
    }
  });

  test('bad usage and unreadable files exit with 2 before playing anything', async () => {
    const good = movie('usage.swf', tracing('never printed'));
    const cases = [
      [],
      ['--bogus', good],
      ['--timeout', 'soon', good],
      ['--png', path.join(dir, 'x.png'), good, good],
      [path.join(dir, 'missing.swf')],
      [good, path.join(dir, 'missing.swf')],
    ];
    const results = await Promise.all(cases.map((args) => run(...args)));
    results.forEach((r, i) => {
      assert.equal(r.code, 2, JSON.stringify(cases[i]));
      assert.equal(r.stdout, '');
      assert.match(r.stderr, /^tvrun: /);
    });
    assert.match(results[4].stderr, /missing\.swf: cannot read: ENOENT/);
  });
});
