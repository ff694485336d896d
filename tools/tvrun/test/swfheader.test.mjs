import { test } from 'node:test';
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { parseSwfHeader } from '../lib/swfheader.mjs';
import { swf } from '../fixtures/swf.mjs';

test('reads the stage size, rate and frame count of compressed and plain movies', () => {
  // 800x600 at 32 fps, one frame, written out byte by byte.
  const body = Buffer.from([0x80, 0x00, 0x01, 0xf4, 0x00, 0x00, 0x01, 0x77, 0x00, 0x00, 0x20, 0x01, 0x00, 0x00, 0x00]);
  const length = Buffer.alloc(4);
  length.writeUInt32LE(8 + body.length);
  const cws = Buffer.concat([Buffer.from('CWS\x09'), length, zlib.deflateSync(body)]);
  assert.deepEqual(parseSwfHeader(cws), {
    signature: 'CWS',
    version: 9,
    fileLength: 23,
    width: 800,
    height: 600,
    frameRate: 32,
    frameCount: 1,
    headerLength: 13,
  });
  const fws = swf({ width: 320, height: 1, frameRate: 12, frames: [[], [], []], compress: false });
  assert.deepEqual(
    (({ signature, width, height, frameRate, frameCount }) => ({ signature, width, height, frameRate, frameCount }))(
      parseSwfHeader(fws),
    ),
    { signature: 'FWS', width: 320, height: 1, frameRate: 12, frameCount: 3 },
  );
});

test('rejects what is not a whole SWF movie', () => {
  const good = swf();
  const cases = [
    ['bad signature', Buffer.concat([Buffer.from('XWS'), good.subarray(3)]), /not a SWF file/],
    ['too short', Buffer.from('CWS'), /not a SWF file/],
    ['LZMA', Buffer.concat([Buffer.from('ZWS'), good.subarray(3)]), /LZMA/],
    ['corrupt compressed body', Buffer.concat([good.subarray(0, 8), Buffer.from('garbage')]), /corrupt/],
    ['cut short', good.subarray(0, good.length - 6), /truncated/],
    ['empty stage', swf({ width: 0, height: 0 }), /stage size/],
  ];
  for (const [name, bytes, message] of cases) {
    assert.throws(() => parseSwfHeader(bytes), message, name);
  }
});
