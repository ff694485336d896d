// swfcheck: strict structural checks of SWF movies and their AVM1 code.
//
// swf-parser and avm1-parser are forgiving: unknown or broken tags and
// actions come back as "raw"/"error" values, surplus bytes are skipped, and
// a branch into the middle of an action is simply parsed from there. Every
// one of those is reported here as a problem.
import fs from 'node:fs';
import { parseSwf, swf } from 'swf-parser';
import { Avm1Parser, parseCfg } from 'avm1-parser';
import { ActionType } from 'avm1-types/action-type';
import { CfgFlowType } from 'avm1-types/cfg/cfg-flow-type';
import { swfBody, parseSwfHeader, SwfError } from './swfheader.mjs';

const { TagType } = swf;
const hex = (n) => `0x${n.toString(16).padStart(2, '0')}`;
// Action type numbers are the opcodes.
const actionName = (code) => ActionType[code] ?? `action ${hex(code)}`;

// Splits code into its action records, checking that each one is known,
// well formed and exactly as long as its header says.
function readRecords(code, problems) {
  const parser = new Avm1Parser(code);
  // The parser skips whatever a record holds beyond its fields; that is the
  // only use it makes of skip(), so counting skipped bytes finds surplus.
  let surplus = 0;
  const skip = parser.stream.skip;
  parser.stream.skip = function (n) {
    surplus += n;
    return skip.call(this, n);
  };
  const records = [];
  for (let pos = 0; pos < code.length; ) {
    const op = code[pos];
    const size = op < 0x80 ? 1 : pos + 3 <= code.length ? 3 + (code[pos + 1] | (code[pos + 2] << 8)) : Infinity;
    if (pos + size > code.length) {
      problems.push(`${actionName(op)} at offset ${pos} runs past the end of the code (${code.length} bytes)`);
      return null;
    }
    let raw;
    surplus = 0;
    try {
      raw = parser.readAt(pos);
    } catch (e) {
      problems.push(`${actionName(op)} at offset ${pos} cannot be read: ${e.message}`);
      return null;
    }
    const name = actionName(op);
    if (raw.action === ActionType.Raw) problems.push(`unknown action ${hex(op)} at offset ${pos}`);
    else if (raw.action === ActionType.Error) problems.push(`malformed ${name} at offset ${pos}`);
    else if (surplus || parser.getBytePos() !== pos + size) {
      const used = parser.getBytePos() - surplus - pos;
      problems.push(`${name} at offset ${pos} is ${size} bytes long but its fields take ${used}`);
    }
    records.push({ offset: pos, end: pos + size, raw, name });
    pos += size;
  }
  return records;
}

// Checks that every branch lands on the start of an action (or the end of
// its code) in the same function body, and that every function body and
// try/catch/finally/with block ends on an action boundary inside its parent.
function checkStructure(code, records, problems) {
  const index = new Map(records.map((r, i) => [r.offset, i]));
  const root = { start: 0, end: code.length, fn: true, label: 'the code' };
  const owner = []; // innermost function body of each record
  const open = [root];
  const describe = (t) => {
    if (index.has(t)) return `offset ${t}`;
    const inside = records.find((r) => r.offset < t && t < r.end);
    return inside ? `offset ${t}, inside the ${inside.name} at offset ${inside.offset}` : `offset ${t}`;
  };
  const block = (r, start, size, kind, fn = false) => {
    const end = start + size;
    const parent = open[open.length - 1];
    if (end > parent.end) {
      problems.push(`${kind} of the ${r.name} at offset ${r.offset} ends at offset ${end}, past the end of ${parent.label}`);
    } else if (!index.has(end) && end !== code.length) {
      problems.push(`${kind} of the ${r.name} at offset ${r.offset} ends at ${describe(end)}`);
    }
    open.push({ start, end, fn, label: `the ${kind} at offset ${start}` });
  };
  const targets = [];
  records.forEach((r, i) => {
    while (open.length > 1 && open[open.length - 1].end <= r.offset) open.pop();
    owner[i] = open.findLast((b) => b.fn);
    const { raw } = r;
    switch (raw.action) {
      case ActionType.Jump:
      case ActionType.If:
        targets.push({ r, i, target: r.end + raw.offset });
        break;
      case ActionType.WaitForFrame:
      case ActionType.WaitForFrame2: {
        const j = i + 1 + raw.skip;
        targets.push({ r, i, target: j < records.length ? records[j].offset : code.length + (j - records.length) });
        break;
      }
      case ActionType.DefineFunction:
      case ActionType.DefineFunction2:
        block(r, r.end, raw.bodySize, 'function body', true);
        break;
      case ActionType.With:
        block(r, r.end, raw.size, 'with block');
        break;
      case ActionType.Try: {
        let start = r.end;
        for (const [size, kind] of [[raw.try, 'try block'], [raw.catch?.size, 'catch block'], [raw.finally, 'finally block']]) {
          if (size === undefined) continue;
          block(r, start, size, kind);
          start += size;
        }
        break;
      }
    }
  });
  for (const { r, i, target } of targets) {
    const fn = owner[i];
    const where = `${r.name} at offset ${r.offset} lands at`;
    if (target < fn.start || target > fn.end) {
      problems.push(`${where} ${describe(target)}, outside ${fn.label} (offsets ${fn.start} to ${fn.end})`);
    } else if (target === fn.end) {
      // Leaving the body by its end is how code finishes.
    } else if (!index.has(target)) {
      problems.push(`${where} ${describe(target)}`);
    } else if (owner[index.get(target)] !== fn) {
      problems.push(`${where} offset ${target}, inside ${owner[index.get(target)].label}`);
    }
  }
}

// The control-flow graph must have no block that ends in an unreadable action.
function checkCfg(code, problems) {
  let cfg;
  try {
    cfg = parseCfg(code);
  } catch (e) {
    problems.push(`control flow cannot be followed: ${e.message}`);
    return;
  }
  const walk = (graph) => {
    for (const { label, actions, flow } of graph?.blocks ?? []) {
      if (flow.type === CfgFlowType.Error) problems.push(`control flow reaches an unreadable action (block ${label})`);
      for (const a of actions) if (a.body) walk(a.body);
      for (const g of [flow.body, flow.try, flow.catch?.body, flow.finally]) if (g) walk(g);
    }
  };
  walk(cfg);
}

// Returns the problems found in one piece of AVM1 code (an empty list when
// it is sound).
export function checkActions(code) {
  const problems = [];
  const records = readRecords(code, problems);
  if (!records || problems.length) return problems;
  if (!records.length || records[records.length - 1].raw.action !== ActionType.End) {
    problems.push('the code does not end with an End action (0x00)');
  }
  checkStructure(code, records, problems);
  if (!problems.length) checkCfg(code, problems);
  return problems;
}

// Every piece of AVM1 code in a list of tags, with where it is.
function* codeIn(tags, where) {
  let frame = 1;
  for (const tag of tags) {
    const name = TagType[tag.type];
    const here = `${where}frame ${frame}, ${name}`;
    if (tag.type === TagType.ShowFrame) frame++;
    if (tag.actions instanceof Uint8Array) yield [here, tag.actions];
    if (Array.isArray(tag.actions)) {
      for (const [k, cond] of tag.actions.entries()) yield [`${here} action ${k + 1}`, cond.actions];
    }
    for (const [k, clip] of (tag.clipActions ?? []).entries()) yield [`${here} clip action ${k + 1}`, clip.actions];
    if (tag.type === TagType.DefineSprite) yield* codeIn(tag.tags, `${here} ${tag.id}: `);
  }
}

// Tags the parser could not make sense of.
function* rawTags(tags, where = '') {
  let frame = 1;
  for (const tag of tags) {
    if (tag.type === TagType.Raw) yield `${where}frame ${frame}: truncated tag`;
    if (tag.type === TagType.RawBody) yield `${where}frame ${frame}: unknown or malformed tag (code ${tag.code})`;
    if (tag.type === TagType.DefineSprite) yield* rawTags(tag.tags, `${where}frame ${frame}, DefineSprite ${tag.id}: `);
    if (tag.type === TagType.ShowFrame) frame++;
  }
}

// The top-level tags must fill the body exactly and finish with an End tag.
function checkFraming(bytes, problems) {
  const body = swfBody(bytes);
  const header = parseSwfHeader(bytes, body);
  if (body.length + 8 !== header.fileLength) {
    problems.push(`file length in the header is ${header.fileLength} but the movie has ${body.length + 8} bytes`);
  }
  let pos = header.headerLength;
  for (;;) {
    if (pos + 2 > body.length) return problems.push('the tags are not closed by an End tag');
    const word = body.readUInt16LE(pos);
    let length = word & 0x3f;
    let start = pos + 2;
    if (length === 0x3f) {
      if (start + 4 > body.length) return problems.push(`tag at body offset ${pos} is truncated`);
      length = body.readUInt32LE(start);
      start += 4;
    }
    if (start + length > body.length) return problems.push(`tag at body offset ${pos} (code ${word >> 6}) is truncated`);
    pos = start + length;
    if (word >> 6 === 0) break;
  }
  if (pos !== body.length) problems.push(`${body.length - pos} bytes after the End tag`);
}

// Returns the problems found in a SWF file.
export function checkMovie(bytes) {
  const problems = [];
  try {
    checkFraming(bytes, problems);
  } catch (e) {
    if (e instanceof SwfError) return [e.message];
    throw e;
  }
  let movie;
  try {
    movie = parseSwf(bytes);
  } catch (e) {
    return [...problems, `cannot parse: ${e.message}`];
  }
  problems.push(...rawTags(movie.tags));
  for (const [where, code] of codeIn(movie.tags, '')) {
    for (const p of checkActions(code)) problems.push(`${where}: ${p}`);
  }
  return problems;
}

const USAGE = 'usage: swfcheck MOVIE.swf...\nChecks the structure of each movie and of its AVM1 code.\n';

export function main(argv) {
  const dashes = argv.indexOf('--');
  const options = dashes < 0 ? argv : argv.slice(0, dashes);
  if (options.includes('--help')) {
    process.stdout.write(USAGE);
    return 0;
  }
  const unknown = options.find((a) => a.startsWith('-') && a !== '-');
  const files = dashes < 0 ? argv : [...options, ...argv.slice(dashes + 1)];
  if (unknown || !files.length) {
    process.stderr.write(`swfcheck: ${unknown ? `unknown option ${unknown}` : 'no movie given'}\n${USAGE}`);
    return 2;
  }
  const movies = [];
  for (const file of files) {
    try {
      movies.push([file, fs.readFileSync(file)]);
    } catch (e) {
      process.stderr.write(`swfcheck: ${file}: cannot read: ${e.code ?? e.message}\n`);
      return 2;
    }
  }
  let failed = false;
  for (const [file, bytes] of movies) {
    const problems = checkMovie(bytes);
    for (const p of problems) process.stderr.write(`swfcheck: ${file}: ${p}\n`);
    failed ||= problems.length > 0;
  }
  return failed ? 1 : 0;
}
