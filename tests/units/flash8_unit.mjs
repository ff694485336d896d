// Reads what the interface of units/Flash8.pas declares about the player:
// its external classes with their members, and its external routines and
// variables. A small reader for the shape of that unit, not a Pascal parser.

// The text with comments blanked out (line breaks kept, so that offsets give
// line numbers), strings left as they are.
function blankComments(text) {
  let out = '';
  let i = 0;
  const upTo = (end, length) => (end < 0 ? text.length : end + length);
  while (i < text.length) {
    let end;
    if (text[i] === "'") {
      end = upTo(text.indexOf("'", i + 1), 1);
      out += text.slice(i, end);
    } else {
      if (text[i] === '{') end = upTo(text.indexOf('}', i), 1);
      else if (text.startsWith('(*', i)) end = upTo(text.indexOf('*)', i), 2);
      else if (text.startsWith('//', i)) end = upTo(text.indexOf('\n', i), 0);
      else end = i + 1;
      out += end === i + 1 ? text[i] : text.slice(i, end).replace(/[^\n]/g, ' ');
    }
    i = end;
  }
  return out;
}

// Statements: the text between semicolons outside parentheses and strings,
// each {text, line} with the line where its text starts.
function statements(text, offset = 0) {
  const list = [];
  let depth = 0;
  let start = 0;
  const lineAt = (at) => text.slice(0, at).split('\n').length + offset;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "'") i = text.indexOf("'", i + 1);
    else if (c === '(' || c === '[') depth++;
    else if (c === ')' || c === ']') depth--;
    else if (c === ';' && depth === 0) {
      const raw = text.slice(start, i);
      const lead = raw.length - raw.trimStart().length;
      list.push({ text: raw.trim().replace(/\s+/g, ' '), line: lineAt(start + lead) });
      start = i + 1;
    }
  }
  return list;
}

// Skips one balanced parenthesised group at the start of s; returns the rest.
function afterParens(s) {
  if (!s.startsWith('(')) return s;
  let depth = 0;
  for (let i = 0; i < s.length; i++) {
    if (s[i] === "'") i = s.indexOf("'", i + 1);
    else if (s[i] === '(') depth++;
    else if (s[i] === ')' && --depth === 0) return s.slice(i + 1).trim();
  }
  throw new Error(`unbalanced parentheses: ${s}`);
}

// One member of a class body, or null for a directive such as virtual.
function member(statement) {
  let s = statement.text;
  const isClass = /^class\s/i.test(s);
  if (isClass) s = s.replace(/^class\s+/i, '');
  const m = /^(constructor|procedure|function|property)\s+(\[\]|[A-Za-z_]\w*)\s*(.*)$/i.exec(s);
  if (!m) {
    if (/^(virtual|override|abstract|deprecated)$/i.test(s)) return null;
    throw new Error(`line ${statement.line}: cannot read member "${statement.text}"`);
  }
  const [, keyword, name, rest] = m;
  const kind = keyword.toLowerCase();
  if (kind === 'property') {
    const type = rest.replace(/^:\s*/, '');
    // Event properties hold handlers that the player calls; it has no
    // member of that name itself.
    return { kind, name, movieName: name, isClass, isEvent: /^(procedure|function)\b/i.test(type), line: statement.line };
  }
  // After the parameters and the result type, "as" may give the name the
  // player knows the method by.
  const tail = afterParens(rest.trim());
  const alias = /\bas\s+([\w.]+)\s*$/i.exec(tail)?.[1] ?? null;
  return { kind: kind === 'constructor' ? 'constructor' : 'method', name, movieName: alias ?? name, alias, isClass, isEvent: false, line: statement.line };
}

// Returns {classes, globals}. classes: {name, path, parent, line, members}
// in declaration order, members as member() gives them (the constructor
// among them). globals: {name, path, line}, where path is the player's name
// for an external routine or variable (routines that compile to an action
// of their own are left out).
export function readUnit(source) {
  const text = blankComments(source);
  const start = /\binterface\b/i.exec(text);
  const end = /\bimplementation\b/i.exec(text);
  if (!start || !end) throw new Error('no interface section');
  const lineOffset = text.slice(0, start.index).split('\n').length - 1;
  const list = statements(text.slice(start.index + start[0].length, end.index), lineOffset);
  const classes = [];
  const globals = [];
  for (let i = 0; i < list.length; i++) {
    const s = list[i].text.replace(/^(type|var|const)\s+/i, '');
    const head = /^([A-Za-z_]\w*)\s*=\s*external\s+class\b\s*(.*)$/i.exec(s);
    if (head) {
      let rest = head[2];
      if (!rest) continue; // a forward declaration
      let parent = null;
      let path = head[1];
      const header = /^\(\s*([\w.]+)\s*(?:,\s*([\w.]+)\s*)?\)\s*(.*)$/.exec(rest);
      if (header) {
        if (header[2]) [parent, path] = [header[1], header[2]];
        else path = header[1];
        rest = header[3];
      }
      const cls = { name: head[1], path, parent, line: list[i].line, members: [] };
      classes.push(cls);
      // The first member shares the statement with the header.
      let current = { text: rest, line: list[i].line };
      while (!/^end$/i.test(current.text)) {
        if (current.text) {
          const m = member(current);
          if (m) cls.members.push(m);
        }
        if (++i >= list.length) throw new Error(`class ${cls.name} has no end`);
        current = list[i];
      }
      continue;
    }
    const routine = /^(procedure|function)\s+([A-Za-z_]\w*)\b(.*)$/i.exec(s);
    if (routine) {
      const target = /\bexternal\b\s*(.*)$/i.exec(afterParens(routine[3].trim()));
      if (!target) continue; // implemented by the unit
      const where = target[1].trim();
      if (/^\d+$/.test(where)) continue; // an action of its own
      const path = where === '' ? routine[2] : where.replace(/^'(.*)'$/, '$1');
      globals.push({ name: routine[2], path, line: list[i].line });
      continue;
    }
    const variable = /^([A-Za-z_]\w*)\s*:\s*[^=]*\bexternal\s*$/i.exec(s);
    if (variable) globals.push({ name: variable[1], path: variable[1], line: list[i].line });
  }
  return { classes, globals };
}
