// Runs inside the player page. Plays one movie at a time in a fresh Ruffle
// player and reports its trace lines and how it ended.
'use strict';

// The page is a local file. Ruffle fetches its wasm with fetch(), which
// cannot read file: URLs, so those are read with XMLHttpRequest instead.
(() => {
  const nativeFetch = window.fetch.bind(window);
  window.fetch = (input, init) => {
    const url = new URL(input instanceof Request ? input.url : String(input), document.baseURI);
    if (url.protocol !== 'file:') return nativeFetch(input, init);
    return new Promise((resolve, reject) => {
      const xhr = new XMLHttpRequest();
      xhr.open('GET', url.href);
      xhr.responseType = 'arraybuffer';
      xhr.onload = () => {
        const type = url.pathname.endsWith('.wasm') ? 'application/wasm' : 'application/octet-stream';
        const headers = { 'content-type': type, 'content-length': String(xhr.response.byteLength) };
        resolve(new Response(xhr.response, { status: 200, headers }));
      };
      xhr.onerror = () => reject(new TypeError(`cannot read ${url.href}`));
      xhr.send();
    });
  };
})();

// The player's problems. Ruffle logs through console.log in tracing-wasm's
// format, "%cERROR%c core/src/avm1/runtime.rs:687%c message" followed by one
// CSS argument for each %c. Errors, and scripts ending in an uncaught
// exception, make the movie fail; so does any console.error, which is where
// the player reports a movie it cannot load.
const errors = (() => {
  const errors = [];
  const ruffleLog = (args) => {
    const [first, ...rest] = args;
    if (typeof first !== 'string' || !first.startsWith('%c')) return null;
    const styles = first.split('%c').length - 1;
    const text = [first.replaceAll('%c', ''), ...rest.slice(styles).map(String)].join(' ');
    const m = /^(ERROR|WARN|INFO|DEBUG|TRACE)\s+(?:\S+:\d+\s+)?([^\n]*)/.exec(text.trim());
    return m && { level: m[1], message: m[2].replace(/\s*log\.target = .*$/, '').trim() };
  };
  const consoleLog = console.log.bind(console);
  console.log = (...args) => {
    const log = ruffleLog(args);
    if (log && (log.level === 'ERROR' || log.message.startsWith('Uncaught AVM1 error'))) {
      errors.push(log.message);
    }
    consoleLog(...args);
  };
  const consoleError = console.error.bind(console);
  console.error = (...args) => {
    errors.push(ruffleLog(args)?.message ?? args.map(String).join(' '));
    consoleError(...args);
  };
  window.addEventListener('error', (e) => errors.push(`page error: ${e.message}`));
  window.addEventListener('unhandledrejection', (e) => errors.push(`page error: ${e.reason}`));
  return errors;
})();

// The clock of the player's animation loop.
//
// Ruffle runs a frame each time a frame's worth of time has built up between
// the timestamps given to its animation frame callbacks, and a new player
// takes 0 as the time of its previous tick. Chromium's timestamps count from
// the page's time origin and lag behind after the page has been idle, so a
// player on a page that has been open a while would run a burst of frames at
// once and then catch up unevenly. The callbacks get the current time
// instead, counted so that the movie's first tick sees one frame's worth:
// frame 1 runs at once and later frames follow at the movie's own rate.
const clock = (() => {
  const requestFrame = window.requestAnimationFrame.bind(window);
  let origin = 0;
  let last = 0;
  let generation = 0; // callbacks of a stopped movie's player never run
  let ticking = false;
  let stopping = false;
  let stopped = false;
  window.requestAnimationFrame = (callback) => {
    const mine = generation;
    return requestFrame(() => {
      if (mine !== generation || stopped) return;
      last = Math.max(last, performance.now() - origin);
      ticking = true;
      try {
        callback(last);
      } finally {
        ticking = false;
        stopped = stopping;
      }
    });
  };
  return {
    // For a new movie; its player's callbacks may run.
    reset() {
      generation++;
      stopping = stopped = false;
      origin = performance.now();
      last = 0;
    },
    // When the movie is loaded, just before its first tick. (Times stay
    // monotonic should a tick have come before.)
    start(frameRate) {
      origin = performance.now() - (frameRate > 0 ? 1000 / frameRate : 0);
    },
    // Holds the stage as it is: no more ticks, so no more frames or
    // drawing. Called during a tick, it lets that tick finish drawing.
    freeze() {
      if (ticking) stopping = true;
      else stopped = true;
    },
  };
})();

window.tvrun = (() => {
  const MAX_LINES = 1000000;
  let current = null;

  const decode = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));

  // The first error names the cause; the rest usually follow from it.
  const firstError = (fallback) => {
    const more = errors.length - 1;
    if (more < 0) return fallback;
    return more ? `${errors[0]} (and ${more} more error${more > 1 ? 's' : ''})` : errors[0];
  };

  // Plays opts.data (base64 SWF bytes) at opts.frameRate on a stage of
  // opts.width x opts.height CSS pixels. Resolves with {traces, error} once
  // the movie has ended: it traced opts.sentinel, it has gone opts.quiet ms
  // without a new trace since its first frame, or the player failed (error
  // is then a message). The stage then stays as the movie left it.
  function play(opts) {
    stop();
    errors.length = 0;
    localStorage.clear(); // no shared objects left by an earlier movie
    clock.reset();
    const player = window.RufflePlayer.newest().createPlayer();
    player.id = 'stage';
    player.style.cssText = `display:block;width:${opts.width}px;height:${opts.height}px`;
    const api = player.ruffle();
    const traces = [];
    let lastTrace = null; // stays null until the first frame is about to run
    let done = false;
    let settle;
    const ended = new Promise((resolve) => (settle = resolve));

    // A player that panics or cannot load the movie replaces its stage with
    // a "#panic" box; the reason went to the console just before.
    const watcher = new MutationObserver(() => {
      if (player.shadowRoot.querySelector('#panic')) finish(firstError('player panicked'));
    });
    const ticker = setInterval(() => {
      if (errors.length) finish(firstError());
      else if (lastTrace !== null && performance.now() - lastTrace >= opts.quiet) finish(null);
    }, Math.max(5, Math.min(50, opts.quiet / 4)));
    const finish = (error) => {
      if (done) return;
      done = true;
      clock.freeze();
      clearInterval(ticker);
      watcher.disconnect();
      settle({ traces, error });
    };
    current = { player, traces, finish };

    // The trace observer can only be set on a live instance. The metadata
    // event fires while the movie is being handed to the instance, before
    // its first frame runs, so no trace is missed.
    player.addEventListener('loadedmetadata', () => {
      api.traceObserver = (message) => {
        if (done) return;
        const text = String(message).replace(/\r\n?/g, '\n');
        if (text === opts.sentinel) return finish(null);
        if (traces.length >= MAX_LINES) return finish(`more than ${MAX_LINES} trace lines`);
        traces.push(text);
        lastTrace = performance.now();
      };
      clock.start(opts.frameRate);
      lastTrace = performance.now();
    });

    watcher.observe(player.shadowRoot, { childList: true, subtree: true });
    document.body.appendChild(player);
    api
      .load({
        data: decode(opts.data),
        swfFileName: opts.name,
        autoplay: 'on',
        splashScreen: false,
        unmuteOverlay: 'hidden',
        letterbox: 'off',
        scale: 'showAll',
        preferredRenderer: 'canvas',
        logLevel: 'warn',
        contextMenu: 'off',
        menu: false,
        warnOnUnsupportedContent: false,
        allowScriptAccess: false,
        allowNetworking: 'none',
        openUrlMode: 'deny',
      })
      .catch((e) => finish(firstError(`cannot load: ${e?.message ?? e}`)));
    return ended;
  }

  // Ends the current movie, if any, and takes its player off the page, which
  // destroys the Ruffle instance.
  function stop() {
    if (!current) return;
    current.finish('stopped');
    current.player.remove();
    current = null;
  }

  // Trace lines so far of the movie being played.
  const pending = () => (current ? current.traces.slice() : []);

  // Loads Ruffle from dir (a URL ending in "/").
  function boot(dir) {
    window.RufflePlayer = { config: { publicPath: dir, polyfills: false } };
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = `${dir}ruffle.js`;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`cannot load ${script.src}`));
      document.head.appendChild(script);
    });
  }

  return { boot, play, stop, pending };
})();
