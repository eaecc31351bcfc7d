// The page around the game's module (orchardine.js and orchardine.wasm, built from web_main.cpp):
// it loads the module, keeps the data folder in IndexedDB, feeds the person's pointer and keys to
// the game, and draws each frame the game's view hands back on a 2-D canvas. The view is the game
// camera's own; a pinch, the wheel or +/- magnify the map around the middle of the screen (the
// interface over it keeps its size), which changes nothing the game counts as on screen.
//
//   index.html              the game, played by touch, mouse or keys; saves kept in the browser
//   index.html?bot          the built-in bot plays, through the screen, to watch
//   index.html?seed=S       the world's seed (default 1)
//   index.html?start=full   everything bought, everyone hired, the tutorial over (as `orchardine sim
//                           --start full`), in a browser without a saved game; else the saved one
//   index.html?sim=SECONDS&seed=S   a new game, headless, in a folder of its own, played by the bot
//                           for SECONDS simulated seconds; its summary (as `orchardine sim --json`
//                           prints it) is written into <pre id="summary"> before the page's load
//                           event, so that `chromium --headless --dump-dom` of the address shows it.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const messageBox = document.getElementById('message');

  function showMessage(text) {
    messageBox.textContent = text;
    messageBox.hidden = !text;
  }

  function fail(text) {
    showMessage(text);
    state.error = text;
    console.error('orchardine: ' + text);
  }

  // What a test or a person at the console can read: the last frame as drawn, and the storage.
  const state = {
    ready: false,
    error: '',
    frames: 0,
    frame: null,  // the last frame decoded (decodeFrame)
    saves: 0,     // saves the game handed to its data folder
    stored: 0,    // writes of the data folder to IndexedDB finished
    storedSaves: -1,  // the saves the last of them holds
    zoom: 1,      // the map's magnification (magnify)
    storing: false,
  };
  window.orchardinePage = state;

  function addScript(src, onload) {
    const script = document.createElement('script');
    script.src = src;
    script.onload = onload;
    script.onerror = () => fail('cannot load ' + src);
    document.head.append(script);
  }

  function seedParam() {
    const seed = params.get('seed') || '1';
    return /^[0-9]{1,20}$/.test(seed) ? seed : null;
  }

  // The module's own output: the game's log lines.
  const moduleOutput = {
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  if (params.has('sim')) runSim();
  else addScript('orchardine.js', runGame);

  // ---- the headless game -------------------------------------------------------------------

  // Everything here runs inside the load of the page's scripts, which holds the page's load
  // event back until the summary is written: the module is compiled and run synchronously, from
  // the bytes in orchardine.wasm.js.
  function runSim() {
    document.body.classList.add('sim');
    showMessage('');
    const seconds = Number(params.get('sim'));
    const seed = seedParam();
    const summary = document.getElementById('summary');
    if (!(seconds >= 0 && seconds <= 31536000) || params.get('sim') === '' || seed === null) {
      summary.textContent = JSON.stringify({error: 'sim=SECONDS from 0 to 31536000 and seed=S, a whole number'});
      return;
    }
    addScript('orchardine.wasm.js', () => addScript('orchardine.js', () => {
      try {
        const bytes = Uint8Array.from(atob(window.orchardineWasm), (c) => c.charCodeAt(0));
        delete window.orchardineWasm;
        let game = null;
        OrchardineModule(Object.assign({
          page: {openUrl: () => {}, notice: () => {}},
          instantiateWasm(imports, done) {
            const module = new WebAssembly.Module(bytes);
            const instance = new WebAssembly.Instance(module, imports);
            done(instance, module);
            return instance.exports;
          },
          onRuntimeInitialized() { game = this; },
        }, moduleOutput));
        if (!game) throw new Error('the game did not start');
        const sim = game.cwrap('orc_sim', 'string', ['number', 'string', 'string']);
        // A folder of its own in memory: the player's game in IndexedDB is never mounted here.
        summary.textContent = sim(seconds, seed, '/sim/seed-' + seed);
        state.ready = true;
      } catch (e) {
        summary.textContent = JSON.stringify({error: String(e)});
        state.error = String(e);
      }
    }));
  }

  // ---- the game on the screen --------------------------------------------------------------

  const canvas = document.getElementById('game');
  const ctx = canvas.getContext('2d');
  let game = null;
  let api = null;

  async function runGame() {
    const seed = seedParam();
    if (seed === null) return fail('seed=S must be a whole number');
    try {
      game = await OrchardineModule(Object.assign({page: {openUrl, notice}}, moduleOutput));
    } catch (e) {
      return fail('the game could not start: ' + e);
    }
    api = {
      start: game.cwrap('orc_start', 'number', ['string', 'string', 'number', 'string', 'string', 'number', 'number']),
      pointer: game.cwrap('orc_pointer', null, ['number', 'number', 'number']),
      keys: game.cwrap('orc_keys', null, ['number', 'number']),
      frame: game.cwrap('orc_frame', 'number', ['number', 'number', 'number']),
      frameSize: game.cwrap('orc_frame_size', 'number', []),
      saves: game.cwrap('orc_saves', 'number', []),
      pause: game.cwrap('orc_pause', 'number', ['number']),
    };
    // One page at a time plays the saved game: a second would write its own older state over
    // the first one's saves. (Without the browser's locks, as on a page not served securely,
    // nothing can tell, and the page plays.)
    if (!(await holdTheGame())) return fail('The game is already open in another tab or window of this browser.');
    // The saves live in IndexedDB; the game reads its folder only once it has been filled.
    game.FS.mkdir('/data');
    game.FS.mount(game.IDBFS, {}, '/data');
    try {
      await syncData(true);
    } catch (e) {
      return fail('the saved game could not be read from the browser\'s storage: ' + e);
    }
    // A page can read the answer of its own origin only: the connectivity check fetches this page.
    const probe = location.origin + location.pathname;
    const start = params.get('start') === 'full' ? 'full' : 'new';
    const size = canvasSize();
    const started = api.start('/data', seed, params.has('bot') ? 1 : 0, probe, start, size.width, size.height);
    if (started === 0) return fail('the game could not start (see the console)');
    if (started === 2) notice('This browser holds a saved game: it is played instead of a full start');
    state.saves = api.saves();
    store();  // a first start writes its files at once
    showMessage('');
    listen();
    state.ready = true;
    requestAnimationFrame(tick);
  }

  // Takes the saved game's lock for the page's life; false when another page holds it.
  function holdTheGame() {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks.request('orchardine-saved-game', {ifAvailable: true}, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;  // kept until the page goes
      }).catch(() => resolve(true));
    });
  }

  function syncData(populate) {
    return new Promise((resolve, reject) => game.FS.syncfs(populate, (err) => (err ? reject(err) : resolve())));
  }

  // Writes the data folder back to IndexedDB; one write at a time, the latest state last. Each
  // write is one IndexedDB transaction, so the stored files change together or not at all.
  let storeAgain = false;
  function store() {
    if (!game) return;
    if (state.storing) {
      storeAgain = true;
      return;
    }
    state.storing = true;
    const saves = state.saves;
    syncData(false).then(() => {
      state.stored++;
      state.storedSaves = saves;
    }, (err) => {
      console.error('orchardine: the game could not be stored in the browser: ' + err);
      notice('The game could not be saved in this browser');
    }).finally(() => {
      state.storing = false;
      if (storeAgain) {
        storeAgain = false;
        store();
      }
    });
  }

  function openUrl(url) {
    try {
      const u = new URL(url, location.href);
      if (u.protocol === 'https:' || u.protocol === 'mailto:') window.open(u.href, '_blank', 'noopener');
    } catch (e) { /* not an address: nothing opens */ }
  }

  let noticeTimer = 0;
  function notice(text) {
    const box = document.getElementById('notice');
    box.textContent = text;
    box.classList.add('shown');
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => box.classList.remove('shown'), 2500);
  }

  // ---- input ---------------------------------------------------------------------------------

  const pointers = new Map();  // pointer id -> last position, canvas pixels
  let stickPointer = null;     // the pointer that holds the stick (or presses a button)
  let pinchDistance = 0;
  const keysDown = new Set();

  function canvasPoint(e) {
    const r = canvas.getBoundingClientRect();
    return {x: (e.clientX - r.left) * (canvas.width / r.width), y: (e.clientY - r.top) * (canvas.height / r.height)};
  }

  function twoPointerDistance() {
    const [a, b] = [...pointers.values()];
    return Math.hypot(a.x - b.x, a.y - b.y);
  }

  function releaseStick() {
    if (stickPointer === null) return;
    const p = pointers.get(stickPointer) || {x: 0, y: 0};
    api.pointer(2, p.x, p.y);
    stickPointer = null;
  }

  // The map's magnification: 1 shows what the game's camera frames, up to 3 times closer.
  function magnify(factor) {
    if (factor > 0 && Number.isFinite(factor)) state.zoom = Math.min(Math.max(state.zoom * factor, 1), 3);
  }

  function listen() {
    canvas.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      canvas.setPointerCapture(e.pointerId);
      const p = canvasPoint(e);
      pointers.set(e.pointerId, p);
      if (stickPointer === null && pointers.size === 1) {
        stickPointer = e.pointerId;
        api.pointer(0, p.x, p.y);
      } else if (pointers.size === 2) {
        pinchDistance = twoPointerDistance();
      }
    });
    canvas.addEventListener('pointermove', (e) => {
      if (!pointers.has(e.pointerId)) return;
      e.preventDefault();
      const p = canvasPoint(e);
      pointers.set(e.pointerId, p);
      if (e.pointerId === stickPointer) api.pointer(1, p.x, p.y);
      if (pointers.size === 2 && pinchDistance > 0) {
        const d = twoPointerDistance();
        if (d > 0) magnify(d / pinchDistance);
        pinchDistance = d;
      }
    });
    const up = (e) => {
      if (!pointers.has(e.pointerId)) return;
      const p = canvasPoint(e);
      pointers.set(e.pointerId, p);
      if (e.pointerId === stickPointer) {
        api.pointer(2, p.x, p.y);
        stickPointer = null;
      }
      pointers.delete(e.pointerId);
      pinchDistance = pointers.size === 2 ? twoPointerDistance() : 0;
    };
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('wheel', (e) => {
      e.preventDefault();
      const lines = e.deltaMode === 1 ? e.deltaY : e.deltaY / 100;
      magnify(Math.pow(1.1, -lines));
    }, {passive: false});
    window.addEventListener('keydown', (e) => {
      if (e.key === '+' || e.key === '=') magnify(1.1);
      else if (e.key === '-') magnify(1 / 1.1);
      else if (stickKey(e)) {
        keysDown.add(stickKey(e));
        e.preventDefault();
      }
    });
    window.addEventListener('keyup', (e) => keysDown.delete(stickKey(e)));
    // Nothing stays held when the page loses the keyboard or the finger.
    window.addEventListener('blur', () => {
      keysDown.clear();
      releaseStick();
      pointers.clear();
    });
    // Hidden is a phone's application pause: the game saves, and the saves are stored at once.
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') leave();
      else if (!state.error) {
        api.pause(0);
        last = performance.now();
      }
    });
    window.addEventListener('pagehide', leave);
  }

  function leave() {
    releaseStick();
    if (!api.pause(1)) console.error('orchardine: the game could not be saved');
    state.saves = api.saves();
    store();
  }

  function stickKey(e) {
    switch (e.code) {
      case 'KeyW': case 'ArrowUp': return 'up';
      case 'KeyS': case 'ArrowDown': return 'down';
      case 'KeyA': case 'ArrowLeft': return 'left';
      case 'KeyD': case 'ArrowRight': return 'right';
      default: return null;
    }
  }

  // ---- the loop ------------------------------------------------------------------------------

  let last = performance.now();
  let lastStore = last;
  const kStoreEvery = 10000;  // ms: what the game writes outside its saves (its analytics) is stored this often

  // The canvas's drawing size: its size on the page in the screen's own pixels.
  function canvasSize() {
    const dpr = window.devicePixelRatio || 1;
    return {dpr, width: Math.max(1, Math.round(canvas.clientWidth * dpr)), height: Math.max(1, Math.round(canvas.clientHeight * dpr))};
  }

  function tick(now) {
    const {dpr, width, height} = canvasSize();
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    api.keys((keysDown.has('right') ? 1 : 0) - (keysDown.has('left') ? 1 : 0),
             (keysDown.has('up') ? 1 : 0) - (keysDown.has('down') ? 1 : 0));
    const seconds = Math.min(Math.max((now - last) / 1000, 0), 1);
    last = now;
    const at = api.frame(seconds, width, height);
    if (!at) return fail('the game stopped (see the console)');
    const bytes = game.HEAPU8.subarray(at, at + api.frameSize());
    state.frame = decodeFrame(bytes);
    draw(state.frame, dpr);
    state.frames++;
    const saves = api.saves();
    if (saves !== state.saves || now - lastStore > kStoreEvery) {
      state.saves = saves;
      lastStore = now;
      store();
    }
    requestAnimationFrame(tick);
  }

  // ---- the frame's bytes (web/frame_codec.hpp) -----------------------------------------------

  const utf8 = new TextDecoder();

  // The frame as a list of what to draw, in order (`ops`), and what the frame shows: its view, the
  // widgets with their labels and flags, the people, the stations, the heads-up display.
  function decodeFrame(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let at = 0;
    const u8 = () => view.getUint8(at++);
    const i32 = () => { const v = view.getInt32(at, true); at += 4; return v; };
    const f32 = () => { const v = view.getFloat32(at, true); at += 4; return v; };
    const point = () => ({x: f32(), y: f32()});
    const color = () => [u8(), u8(), u8(), u8()];
    const text = () => { const n = i32(); const s = utf8.decode(bytes.subarray(at, at + n)); at += n; return s; };
    const frame = {view: null, ops: [], widgets: [], people: [], stations: [], hud: null, stick: null, note: ''};
    while (at < bytes.length) {
      switch (u8()) {
        case 1: {
          frame.view = {width: i32(), height: i32(), eye: {x: f32(), y: f32(), z: f32()}, fieldOfView: f32()};
          const ground = u8() === 1;
          const middle = point();
          frame.view.centre = ground ? middle : null;
          break;
        }
        case 2: {
          const n = u8();
          const fill = color(), edge = color();
          const points = [];
          for (let i = 0; i < n; i++) points.push(point());
          frame.ops.push({op: 'polygon', points, fill, edge});
          break;
        }
        case 3: frame.ops.push({op: 'circle', centre: point(), radius: f32(), fill: color(), edge: color()}); break;
        case 4: frame.ops.push({op: 'bar', at: point(), width: f32(), height: f32(), fill: f32(), color: color()}); break;
        case 5: frame.ops.push({op: 'label', at: point(), color: color(), box: color(), text: text()}); break;
        case 6: {
          const p = [point(), point(), point(), point()];
          const flags = u8();
          const w = {p, image: !!(flags & 1), greyed: !!(flags & 2), button: !!(flags & 4), catchesClicks: !!(flags & 8),
                     pressable: !!(flags & 16), look: u8(), textColor: color(), textPixels: f32(), text: text()};
          frame.widgets.push(w);
          frame.ops.push({op: 'widget', widget: w});
          break;
        }
        case 7: {
          const flags = u8();
          frame.hud = {walletPlaced: !!(flags & 1), maxShown: !!(flags & 2), makerPanelShown: !!(flags & 4),
                       tutorialDone: !!(flags & 8), tutorialStep: i32(), wallet: text(), income: text(), incomeAt: point(),
                       makerPanelTitle: text()};
          frame.ops.push({op: 'hud', hud: frame.hud});
          break;
        }
        case 8: frame.stick = {origin: point(), knob: point(), range: f32()}; frame.ops.push({op: 'stick', stick: frame.stick}); break;
        case 9: frame.note = text(); frame.ops.push({op: 'note', text: frame.note}); break;
        case 10: frame.people.push({kind: u8(), at: point()}); break;
        case 11: frame.stations.push({kind: u8(), forSale: u8() === 1, priceLeft: i32(), at: point(), name: text()}); break;
        default: throw new Error('orchardine: an unknown record in the frame at byte ' + (at - 1));
      }
    }
    return frame;
  }

  // ---- drawing -------------------------------------------------------------------------------

  const kGround = [46, 58, 44, 255];  // beyond the map's floor
  const kPanel = [12, 14, 18, 175];
  const rgba = (c) => `rgba(${c[0]},${c[1]},${c[2]},${c[3] / 255})`;

  function path(points) {
    ctx.beginPath();
    ctx.moveTo(points[0].x, points[0].y);
    for (let i = 1; i < points.length; i++) ctx.lineTo(points[i].x, points[i].y);
    ctx.closePath();
  }

  function fillAndEdge(fill, edge) {
    if (fill[3] > 0) {
      ctx.fillStyle = rgba(fill);
      ctx.fill();
    }
    if (edge[3] > 0) {
      ctx.strokeStyle = rgba(edge);
      ctx.lineWidth = 1;
      ctx.stroke();
    }
  }

  function circle(centre, radius, fill, edge) {
    if (!(radius > 0.5)) return;
    ctx.beginPath();
    ctx.arc(centre.x, centre.y, radius, 0, 2 * Math.PI);
    fillAndEdge(fill, edge);
  }

  function rect(x, y, w, h, fill) {
    ctx.fillStyle = rgba(fill);
    ctx.fillRect(x, y, w, h);
  }

  let textHeight = {small: 15, large: 26};
  function fonts(scale) {
    textHeight = {small: Math.round(15 * scale), large: Math.round(26 * scale)};
  }
  const font = (size) => `${size}px "DejaVu Sans", system-ui, sans-serif`;

  // Text `size` pixels high, centred on `at` (or from its top left), over `box` when that is not
  // transparent; returns the width drawn.
  function text(s, size, at, centred, color, box) {
    if (!s) return 0;
    ctx.font = font(size);
    const w = ctx.measureText(s).width;
    const x = centred ? at.x - w / 2 : at.x;
    const y = centred ? at.y - size / 2 : at.y;
    if (box && box[3] > 0) rect(x - 4, y - 1, w + 8, size + 2, box);
    ctx.fillStyle = rgba(color);
    ctx.textBaseline = 'middle';
    ctx.fillText(s, x, y + size / 2);
    return w;
  }

  // The frame as the window draws it: the ground beyond the floor, then every part in order.
  function draw(f, scale) {
    fonts(scale);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    rect(0, 0, canvas.width, canvas.height, kGround);
    // The map magnified around the middle; from the stick on, the screen's own size.
    const z = state.zoom;
    ctx.setTransform(z, 0, 0, z, canvas.width / 2 * (1 - z), canvas.height / 2 * (1 - z));
    for (const o of f.ops) {
      if (o.op === 'stick' || o.op === 'hud') ctx.setTransform(1, 0, 0, 1, 0, 0);
      switch (o.op) {
        case 'polygon':
          if (o.points.length < 2) break;
          path(o.points);
          fillAndEdge(o.fill, o.edge);
          break;
        case 'circle': circle(o.centre, o.radius, o.fill, o.edge); break;
        case 'bar': {
          const x = o.at.x - o.width / 2, y = o.at.y - o.height / 2;
          rect(x - 1, y - 1, o.width + 2, o.height + 2, [15, 15, 15, 220]);
          rect(x, y, o.width * o.fill, o.height, o.color);
          break;
        }
        case 'label': text(o.text, textHeight.small, o.at, true, o.color, o.box); break;
        case 'stick': {
          const {origin, knob, range} = o.stick;
          circle(origin, range, [255, 255, 255, 30], [255, 255, 255, 120]);
          const dx = knob.x - origin.x, dy = knob.y - origin.y, m = Math.hypot(dx, dy);
          const k = m > range ? {x: origin.x + dx * range / m, y: origin.y + dy * range / m} : knob;
          circle(k, range * 0.35, [255, 255, 255, 110], [255, 255, 255, 200]);
          break;
        }
        case 'hud': drawWallet(o.hud, scale); break;
        case 'widget': widgetText(o.widget, scale); break;
        case 'note': text(o.text, textHeight.small, {x: 16 * scale, y: canvas.height - 30 * scale}, false, [230, 230, 230, 255], kPanel); break;
      }
    }
  }

  // A scene whose wallet label has no place of its own: the wallet at the top left.
  function drawWallet(h, scale) {
    if (h.walletPlaced) return;
    const s = (v) => v * scale;
    rect(s(10), s(10), s(210), s(44), kPanel);
    rect(s(20), s(22), s(30), s(20), [70, 175, 85, 255]);
    rect(s(24), s(26), s(22), s(12), [110, 215, 120, 255]);
    text(h.wallet, textHeight.large, {x: s(60), y: s(15)}, false, [255, 255, 255, 255]);
  }

  // A widget's label: as tall as the widget gives it, smaller where it would not fit its width.
  function widgetText(w, scale) {
    if (!w.text) return;
    const centre = {x: (w.p[0].x + w.p[1].x + w.p[2].x + w.p[3].x) / 4, y: (w.p[0].y + w.p[1].y + w.p[2].y + w.p[3].y) / 4};
    const width = Math.hypot(w.p[1].x - w.p[0].x, w.p[1].y - w.p[0].y);
    const least = 7 * scale, most = 96 * scale;
    let size = Math.min(Math.max(Math.floor(w.textPixels * 0.8), least), most);
    const kFill = 0.8;  // of the widget's width a label takes at most, clear of its edges
    ctx.font = font(size);
    const measured = ctx.measureText(w.text).width;
    if (measured > width * kFill && width > 0) size = Math.max(least, Math.floor(size * width * kFill / measured));
    const color = w.greyed ? [225, 225, 225, w.textColor[3]] : w.textColor;
    text(w.text, size, centre, true, color);
  }
})();
