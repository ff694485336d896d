import { chromium } from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';
import { tracing } from '/work/main/tools/tvrun/test/swf.mjs';
const RUFFLE = '/work/main/node_modules/@ruffle-rs/ruffle';
const t0 = Date.now();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
  args: ['--headless','--disable-gpu','--disable-quic','--no-first-run','--disable-background-networking','--disable-component-update','--disable-sync', ...(process.env.AP ? ['--autoplay-policy=no-user-gesture-required'] : [])] });
const page = await browser.newPage({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 1 });
page.on('console', m => console.log('CONSOLE', m.type(), m.text().slice(0, 300)));
page.on('pageerror', e => console.log('PAGEERROR', e));
await page.route('**/*', async (route) => {
  const u = new URL(route.request().url());
  if (u.host !== 'tvrun.local') { console.log('ABORT', u.href); return route.abort(); }
  if (u.pathname === '/') return route.fulfill({ contentType: 'text/html', body: '<!doctype html><html><body style="margin:0"><script>window.RufflePlayer={config:{publicPath:"/ruffle/"}}</script><script src="/ruffle/ruffle.js"></script></body></html>' });
  const f = path.join(RUFFLE, path.basename(u.pathname));
  console.log('SERVE', u.pathname);
  return route.fulfill({ body: fs.readFileSync(f), contentType: f.endsWith('.wasm') ? 'application/wasm' : 'text/javascript' });
});
await page.goto('http://tvrun.local/');
console.log('page', Date.now() - t0);
const data = tracing('hello', 'world').toString('base64');
for (let i = 0; i < 3; i++) {
const r = await page.evaluate(async (b64) => {
  const t = performance.now(); const log = [];
  const bytes = Uint8Array.from(atob(b64), c => c.charCodeAt(0));
  const p = window.RufflePlayer.newest().createPlayer();
  p.style.width = '800px'; p.style.height = '600px';
  document.body.appendChild(p);
  const api = p.ruffle();
  p.addEventListener('loadedmetadata', () => log.push(['meta', performance.now() - t]));
  const ac = new AudioContext(); log.push(['audio', ac.state]);
  await api.load({ data: bytes, autoplay: 'on', splashScreen: false, unmuteOverlay: 'hidden', letterbox: 'off', preferredRenderer: 'canvas', polyfills: false, logLevel: 'warn' });
  log.push(['loaded', performance.now() - t]);
  api.traceObserver = (m) => log.push(['trace', m, performance.now() - t]);
  await new Promise(r => setTimeout(r, 700));
  p.remove();
  return log;
}, data);
console.log(JSON.stringify(r));
}
console.log('total', Date.now() - t0);
await browser.close();
