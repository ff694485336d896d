// Builds tiny AVM1 movies for the tests: one frame, 800x600, with a
// background colour and DoAction tags holding the given action bytes.
import zlib from 'node:zlib';

const RECT_800x600 = [0x80, 0x00, 0x01, 0xf4, 0x00, 0x00, 0x01, 0x77, 0x00];

export const op = {
  trace: [0x26],
  end: [0x00],
  // Push one string constant.
  push(text) {
    const s = Buffer.from(text, 'utf8');
    const len = s.length + 2;
    return [0x96, len & 0xff, len >> 8, 0x00, ...s, 0x00];
  },
  // Jump by a signed byte offset counted from the end of the Jump record.
  jump(offset) {
    const o = offset & 0xffff;
    return [0x99, 0x02, 0x00, o & 0xff, o >> 8];
  },
};

export const traceOf = (text) => [...op.push(text), ...op.trace];

export function doAction(actions) {
  const n = actions.length;
  return [0x3f, 0x03, n & 0xff, (n >> 8) & 0xff, (n >> 16) & 0xff, n >>> 24, ...actions];
}

// frames: list of frames, each a list of DoAction bodies (action byte arrays).
export function swf({ background = [0xff, 0xff, 0xff], frames = [[]], compress = true } = {}) {
  const tags = [0x44, 0x11, 0x00, 0x00, 0x00, 0x00, 0x43, 0x02, ...background];
  for (const actionLists of frames) {
    for (const actions of actionLists) tags.push(...doAction(actions));
    tags.push(0x40, 0x00);
  }
  tags.push(0x00, 0x00);
  const fc = frames.length;
  const body = Buffer.from([...RECT_800x600, 0x00, 0x20, fc & 0xff, fc >> 8, ...tags]);
  const header = Buffer.from([compress ? 0x43 : 0x46, 0x57, 0x53, 9, 0, 0, 0, 0]);
  header.writeUInt32LE(8 + body.length, 4);
  return Buffer.concat([header, compress ? zlib.deflateSync(body) : body]);
}

// A one-frame movie that traces each of the given lines.
export const tracing = (...lines) =>
  swf({ frames: [[[...lines.flatMap(traceOf), ...op.end]]] });
