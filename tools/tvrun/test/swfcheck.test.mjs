import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { checkActions, checkMovie } from '../lib/swfcheck.mjs';
import { action, doAction, op, swf, tag, traceOf } from '../fixtures/swf.mjs';

const SWFCHECK = new URL('../swfcheck', import.meta.url).pathname;
const hello = traceOf('hello'); // Push (10 bytes) + Trace (1 byte)

test('accepts sound code with every kind of branch', () => {
  const body = [...op.jump(0), ...traceOf('in f'), ...op.jump(0)];
  const cases = {
    'straight code': [...hello, ...op.end],
    'jump over a record': [...op.jump(hello.length), ...hello, ...op.end],
    'jump back to the start': [...hello, ...op.jump(-(hello.length + 5)), ...op.end],
    'jump to the End action': [...op.jump(0), ...op.end],
    'jump past the End action to the end of the code': [...op.jump(1), ...op.end],
    'if to a record start': [...op.push('x'), ...op.if(hello.length), ...hello, ...op.end],
    'jump inside a function body, and to its end': [...op.defineFunction(body), ...op.pop, ...op.end],
    'code after an End action': [...op.jump(1), ...op.end, ...hello, ...op.end],
  };
  for (const [name, code] of Object.entries(cases)) {
    assert.deepEqual(checkActions(Buffer.from(code)), [], name);
  }
});

test('rejects broken code, saying where', () => {
  const cases = [
    ['jump into the middle of a record', [...op.jump(2), ...hello, ...op.end], /Jump at offset 0 lands at offset 7, inside the Push at offset 5/],
    ['if into the middle of a record', [...op.push('x'), ...op.if(1), ...hello, ...op.end], /If at offset 6 lands at offset 12, inside the Push at offset 11/],
    ['jump before the code', [...op.jump(-6), ...op.end], /lands at offset -1, outside the code/],
    ['jump past the end', [...op.jump(2), ...op.end], /lands at offset 7, outside the code/],
    ['jump out of a function body', [...op.defineFunction(op.jump(3)), ...hello, ...op.end], /outside the function body at offset 8/],
    ['jump into a function body', [...op.jump(8), ...op.defineFunction(hello), ...op.end], /inside the function body at offset 13/],
    ['function body ending inside a record', [...action(0x9b, [0, 0, 0, 3, 0]), ...hello, ...op.end], /function body of the DefineFunction at offset 0 ends at offset 11, inside the Push/],
    ['function body past the end', [...action(0x9b, [0, 0, 0, 40, 0]), ...op.end], /past the end of the code/],
    ['unknown action', [...hello, 0x01, ...op.end], /unknown action 0x01 at offset 11/],
    ['record running past the end', [...hello, 0x96, 0x20, 0x00, 0x00], /Push at offset 11 runs past the end/],
    ['push of an unknown value type', [...action(0x96, [0x0e, 0x00]), ...op.end], /malformed Push at offset 0/],
    ['record longer than its fields', [...action(0x99, [0, 0, 0]), ...op.end], /Jump at offset 0 is 6 bytes long but its fields take 5/],
    ['record shorter than its fields', [...action(0x81, [0]), ...op.end], /GotoFrame at offset 0 is 4 bytes long but its fields take 5/],
    ['no End action', hello, /does not end with an End action/],
  ];
  for (const [name, code, message] of cases) {
    const problems = checkActions(Buffer.from(code));
    assert.ok(problems.some((p) => message.test(p)), `${name}: ${JSON.stringify(problems)}`);
  }
});

test('checks the code in every tag of a movie, and the framing of its tags', () => {
  assert.deepEqual(checkMovie(swf({ frames: [[[...hello, ...op.end]], [[...hello, ...op.end]]] })), []);

  const badJump = [...op.jump(2), ...hello, ...op.end];
  const inFrame2 = checkMovie(swf({ frames: [[[...hello, ...op.end]], [[...hello, ...op.end], badJump]] }));
  assert.equal(inFrame2.length, 1);
  assert.match(inFrame2[0], /^frame 2, DoAction: Jump at offset 0 lands at offset 7/);

  // DefineSprite 1 with one frame holding the bad code.
  const sprite = tag(39, [1, 0, 1, 0, ...doAction(badJump), 0x40, 0x00, 0x00, 0x00]);
  assert.match(checkMovie(swf({ tags: [...sprite, 0x40, 0x00] })).join('\n'), /DefineSprite 1: frame 1, DoAction: Jump at offset 0/);

  const good = swf({ compress: false });
  const noEnd = swf({ tags: [0x40, 0x00], compress: false }).subarray(0, -2);
  noEnd.writeUInt32LE(noEnd.length, 4);
  const cases = [
    ['bytes after the End tag', Buffer.concat([good, Buffer.from([1, 2])]), /file length in the header is \d+ but the movie has/],
    ['no End tag', noEnd, /the tags are not closed by an End tag/],
    ['tag longer than the movie', swf({ tags: [0x3f, 0x03, 0xff, 0, 0, 0] }), /tag at body offset 13 \(code 12\) is truncated/],
    ['unknown tag', swf({ tags: tag(1000, [1, 2, 3]) }), /unknown or malformed tag \(code 1000\)/],
  ];
  for (const [name, bytes, message] of cases) {
    assert.match(checkMovie(bytes).join('\n'), message, name);
  }
});

test('swfcheck command: exit status and messages', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'swfcheck-'));
  const good = path.join(dir, 'good.swf');
  const bad = path.join(dir, 'bad.swf');
  fs.writeFileSync(good, swf({ frames: [[[...hello, ...op.end]]] }));
  fs.writeFileSync(bad, swf({ frames: [[[...op.jump(2), ...hello, ...op.end]]] }));
  const run = (...args) =>
    new Promise((resolve) =>
      execFile(SWFCHECK, args, (error, stdout, stderr) => resolve({ code: error ? error.code : 0, stdout, stderr })),
    );

  const usage = [[], ['--bogus', good], [path.join(dir, 'missing.swf')]];
  const [clean, failed, ...misused] = await Promise.all([run(good), run(good, bad), ...usage.map((a) => run(...a))]);
  assert.deepEqual(clean, { code: 0, stdout: '', stderr: '' });
  assert.equal(failed.code, 1);
  assert.equal(failed.stderr, `swfcheck: ${bad}: frame 1, DoAction: Jump at offset 0 lands at offset 7, inside the Push at offset 5\n`);
  misused.forEach((r, i) => {
    assert.equal(r.code, 2, JSON.stringify(usage[i]));
    assert.match(r.stderr, /^swfcheck: /);
  });
  fs.rmSync(dir, { recursive: true });
});
