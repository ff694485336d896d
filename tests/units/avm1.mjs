// A small AVM1 assembler and SWF writer, enough to build movies that probe
// the player's classes without going through the compiler.
//
// Code is a list of items: byte arrays (from the helpers below), labels
// (label('x')) and branches to labels (jump('x'), ifTrue('x')); assemble()
// turns it into bytes.
import zlib from 'node:zlib';

const le16 = (n) => [n & 0xff, (n >> 8) & 0xff];
const le32 = (n) => [n & 0xff, (n >> 8) & 0xff, (n >> 16) & 0xff, (n >>> 24) & 0xff];
const cstring = (s) => [...Buffer.from(s, 'utf8'), 0];
const record = (code, data) => [code, ...le16(data.length), ...data];

// Actions without data.
export const op = Object.fromEntries(
  Object.entries({
    end: 0x00,
    not: 0x12,
    pop: 0x17,
    getVariable: 0x1c,
    setVariable: 0x1d,
    trace: 0x26,
    callFunction: 0x3d,
    return: 0x3e,
    newObject: 0x40,
    defineLocal: 0x3c,
    initArray: 0x42,
    initObject: 0x43,
    typeOf: 0x44,
    add: 0x47,
    less: 0x48,
    equals: 0x49,
    getMember: 0x4e,
    setMember: 0x4f,
    increment: 0x50,
    callMethod: 0x52,
    newMethod: 0x53,
    instanceOf: 0x54,
    strictEquals: 0x66,
  }).map(([name, code]) => [name, [code]]),
);

// Pushes values: strings, numbers (integers as such), booleans, null,
// undefined.
export function push(...values) {
  const data = values.flatMap((v) => {
    if (typeof v === 'string') return [0, ...cstring(v)];
    if (v === null) return [2];
    if (v === undefined) return [3];
    if (typeof v === 'boolean') return [5, v ? 1 : 0];
    if (Number.isInteger(v) && v >= -(2 ** 31) && v < 2 ** 31) return [7, ...le32(v)];
    const b = Buffer.alloc(8);
    b.writeDoubleLE(v);
    return [6, ...b.subarray(4), ...b.subarray(0, 4)]; // high word first
  });
  return record(0x96, data);
}

export const label = (name) => ({ label: name });
export const jump = (name) => ({ branch: 0x99, to: name });
export const ifTrue = (name) => ({ branch: 0x9d, to: name });

export function assemble(items) {
  const flat = items.flat(Infinity);
  // Items are numbers (bytes) and label and branch objects.
  const where = new Map();
  let size = 0;
  for (const item of flat) {
    if (typeof item === 'number') size += 1;
    else if (item.label) where.set(item.label, size);
    else size += 5;
  }
  const bytes = [];
  for (const item of flat) {
    if (typeof item === 'number') bytes.push(item);
    else if (item.branch) {
      if (!where.has(item.to)) throw new Error(`no label ${item.to}`);
      const offset = where.get(item.to) - (bytes.length + 5);
      bytes.push(item.branch, 2, 0, ...le16(offset & 0xffff));
    }
  }
  return bytes;
}

// DefineFunction: a function value (name '') or a named function.
export function defineFunction(name, params, body) {
  const code = assemble(body);
  return [...record(0x9b, [...cstring(name), ...le16(params.length), ...params.flatMap(cstring), ...le16(code.length)]), ...code];
}

// Reads a variable or a dotted path: read('flash.geom.Point').
export const read = (path) => {
  const [first, ...rest] = path.split('.');
  return [push(first), op.getVariable, ...rest.map((name) => [push(name), op.getMember])];
};

// Calls a method and leaves its result: args and object are code.
export const callMethod = (object, method, ...args) => [
  ...[...args].reverse(),
  push(args.length),
  object,
  push(method),
  op.callMethod,
];

// new path(args): args are code.
export const construct = (path, ...args) => {
  const dot = path.lastIndexOf('.');
  const argCode = [...[...args].reverse(), push(args.length)];
  if (dot < 0) return [...argCode, push(path), op.newObject];
  return [...argCode, read(path.slice(0, dot)), push(path.slice(dot + 1)), op.newMethod];
};

// A SWF tag with a long header.
export const tag = (code, body) => [...le16((code << 6) | 0x3f), ...le32(body.length), ...body];

// A one-frame movie: the given definition tags, then a DoAction with code.
export function movie({ width = 200, height = 100, frameRate = 24, version = 9, tags = [], code }) {
  const rect = (() => {
    const values = [0, width * 20, 0, height * 20];
    const nbits = Math.max(...values.map((v) => v.toString(2).length)) + 1;
    let bits = nbits.toString(2).padStart(5, '0') + values.map((v) => v.toString(2).padStart(nbits, '0')).join('');
    bits = bits.padEnd(Math.ceil(bits.length / 8) * 8, '0');
    return bits.match(/.{8}/g).map((b) => parseInt(b, 2));
  })();
  const body = [
    ...rect,
    0,
    frameRate,
    ...le16(1),
    ...(version >= 8 ? tag(69, le32(0)) : []), // FileAttributes
    ...tag(9, [0xff, 0xff, 0xff]), // SetBackgroundColor
    ...tags.flat(),
    ...tag(12, assemble([code, op.end])),
    ...le16(1 << 6), // ShowFrame
    ...le16(0), // End
  ];
  const header = [0x43, 0x57, 0x53, version, ...le32(8 + body.length)];
  return Buffer.concat([Buffer.from(header), zlib.deflateSync(Buffer.from(body))]);
}
