// A published folder in a real browser: tvrc --publish writes it, a plain static HTTP server
// (Python's http.server, no configuration) serves it on 127.0.0.1, and headless Chromium opens
// its page. The movie must play at its size in the middle of the page, with the stage tvrun
// shows and its traces in the page's console, loading its media from beside it; every request
// stays on the server, below the folder; opened from disk, the page says to serve it instead.
//   TVRC=build/tvrc node --test tests/publish/publish_browser.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { chromiumPath } from '../../tools/tvrun/lib/player.mjs';
import { decodePng } from '../../tools/tvrun/fixtures/png.mjs';
import { comparePng } from '../samples/compare_png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const tvrc = path.resolve(process.env.TVRC ?? path.join(root, 'build/tvrc'));
const tvrun = path.join(root, 'tools/tvrun/tvrun');
const VIEWPORT = { width: 800, height: 600 };

let work;
let browser;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'publish-browser-'));
  // Without WebGL and WebGPU the page's player draws with Ruffle's canvas renderer, the one
  // tvrun uses, so the two stages compare like with like (through WebGL, edges are
  // antialiased differently).
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--autoplay-policy=no-user-gesture-required', '--disable-3d-apis'],
  });
});

after(async () => {
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// Copies the files into a source folder of its own and publishes the program NAME.tvr.
function publish(name, files, folder = name) {
  const source = path.join(work, folder, 'source');
  const web = path.join(work, folder, 'web');
  fs.mkdirSync(source, { recursive: true });
  for (const file of files) fs.copyFileSync(file, path.join(source, path.basename(file)));
  const output = execFileSync(tvrc, ['--publish', web, path.join(source, `${name}.tvr`)], { encoding: 'utf8' });
  assert.deepEqual(fs.readdirSync(source).sort(), files.map((f) => path.basename(f)).sort(), 'nothing written beside the source');
  return { web, output };
}

// Serves folder with Python's static server on a free port of 127.0.0.1.
async function serve(folder) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /port (\d+)/.exec(seen);
      if (m) resolve(Number(m[1]));
    });
    server.on('exit', (code) => reject(new Error(`http.server ended (${code}): ${seen}`)));
  });
  return { url: `http://127.0.0.1:${port}/`, close: () => server.kill() };
}

// Opens address and collects the console's lines and every address the page asks for.
async function open(address) {
  const page = await browser.newPage({ viewport: VIEWPORT, deviceScaleFactor: 1 });
  const lines = [];
  const requests = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(address);
  return { page, lines, requests };
}

async function waitFor(condition, what, ms = 30000) {
  const end = Date.now() + ms;
  while (!condition()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The player's box: the movie's size, in the middle of the page.
async function stageBox(page, width, height) {
  const box = await page.locator('ruffle-embed').boundingBox();
  assert.deepEqual([box.width, box.height], [width, height], 'the stage has the movie size');
  assert.ok(Math.abs(box.x - (VIEWPORT.width - width) / 2) <= 1, `centred across (x = ${box.x})`);
  assert.ok(Math.abs(box.y - (VIEWPORT.height - height) / 2) <= 1, `centred down (y = ${box.y})`);
  return box;
}

const onServer = (requests, url) => requests.filter((r) => !r.startsWith(url) && !r.startsWith('data:') && !r.startsWith('blob:'));

test('a drawing program plays from a static server as tvrun shows it, its traces in the console', async () => {
  const program = path.join(root, 'tests/programs/api_drawing.tvr');
  const { web, output } = publish('api_drawing', [program]);
  assert.equal(output, `published ${path.join(web, 'index.html')} (api_drawing.swf)\n`);
  const expected = path.join(work, 'expected.png');
  const traces = execFileSync('node', [tvrun, '--png', expected, path.join(web, 'api_drawing.swf')], { encoding: 'utf8' });
  const server = await serve(web);
  try {
    const { page, lines, requests } = await open(server.url);
    const wanted = traces.trimEnd().split('\n');
    await waitFor(() => wanted.every((line) => lines.includes(line)), `the traces ${JSON.stringify(wanted)} in ${JSON.stringify(lines)}`);
    assert.deepEqual(lines.filter((line) => wanted.includes(line)), wanted, 'each trace once, in order');
    await stageBox(page, 200, 100);
    await page.waitForTimeout(500);
    const shot = decodePng(await page.locator('ruffle-embed').screenshot({ type: 'png' }));
    assert.equal(comparePng(decodePng(fs.readFileSync(expected)), shot), null);
    assert.deepEqual(onServer(requests, server.url), [], 'every request goes to the folder on the server');
    await page.close();
  } finally {
    server.close();
  }
});

// Each sample loads its media file at run time; published, it finds it beside the movie.
for (const [name, media, width, height, loaded] of [
  ['Video', 'Velmaris.flv', 360, 330, ['Lecture de Velmaris.flv', 'NetStream.Play.Start', 'Durée 0:05']],
  ['SoundPlayer', 'son.mp3', null, null, ['son.mp3 chargé : 4,0 s']],
]) {
  test(`the ${name} sample plays from a static server with ${media} beside it`, async () => {
    const samples = path.join(root, 'samples');
    const files = fs.readdirSync(samples).filter((f) => fs.statSync(path.join(samples, f)).isFile()).map((f) => path.join(samples, f));
    const { web, output } = publish(name, files);
    assert.match(output, new RegExp(`^media: ${media.replace('.', '\\.')}$`, 'm'));
    assert.ok(fs.existsSync(path.join(web, media)));
    const server = await serve(web);
    try {
      const { page, lines, requests } = await open(server.url);
      await waitFor(() => loaded.every((line) => lines.includes(line)), `${JSON.stringify(loaded)} in ${JSON.stringify(lines)}`);
      if (width) await stageBox(page, width, height);
      assert.ok(requests.includes(server.url + media), `${media} asked of the server`);
      assert.deepEqual(onServer(requests, server.url), []);
      await page.close();
    } finally {
      server.close();
    }
  });
}

test('opened from disk, the page says to serve it over HTTP instead of showing a blank stage', async () => {
  const { web } = publish('api_drawing', [path.join(root, 'tests/programs/api_drawing.tvr')], 'from_disk');
  const { page } = await open(pathToFileURL(path.join(web, 'index.html')).href);
  const message = page.locator('.tarvic-message');
  await message.waitFor({ state: 'visible', timeout: 10000 });
  assert.match(await message.textContent(), /serveur web \(adresse http:\/\/\)/);
  const box = await message.boundingBox();
  assert.deepEqual([box.width, box.height], [200, 100], 'the message takes the stage');
  assert.equal(await page.locator('embed, ruffle-embed').count(), 0);
  await page.close();
});
