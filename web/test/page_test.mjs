// The web page's tests, in Debian's headless chromium driven by playwright-core: the page loads
// without errors and fills a phone's screen upright and a desktop window lying down; a touch drag
// walks the player on the floating stick; a button pressed by touch opens its panel; a pinch and
// the wheel zoom; the keys and the mouse walk on the desktop; the saves come back after a reload
// and after the tab is killed; ?bot plays; and ?sim=600&seed=5, read with `chromium --dump-dom`,
// gives the native program's summary.
//
// Usage: node page_test.mjs PAGE_FOLDER [NATIVE_SUMMARY.json]
//   PAGE_FOLDER          what scripts/build-web built (index.html and the module)
//   NATIVE_SUMMARY.json  `orchardine sim --json --seconds 600 --seed 5` on an empty folder
// The browser is `chromium` on PATH, or the one CHROMIUM names. SHOTS=DIR saves screenshots there.
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {delimiter, extname, join, normalize, resolve, sep} from 'node:path';

import {chromium} from 'playwright-core';

import {comparable, differences, summaryOfDom} from './summary.mjs';

const [folderArg, nativeFile] = process.argv.slice(2);
if (!folderArg) {
  console.error('usage: node page_test.mjs PAGE_FOLDER [NATIVE_SUMMARY.json]');
  process.exit(2);
}
const folder = resolve(folderArg);
const shots = process.env.SHOTS || '';
const asRoot = process.getuid?.() === 0;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = join(dir, name);
      if (existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps --web-test installs it); CHROMIUM=PATH names another');
}
const browserPath = findChromium();
// Without these the browser tries to reach Google's services at every start.
const quietFlags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

// ---- the page, served plainly (no cross-origin isolation headers) -----------------------------

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm'};
// The connectivity check's probes (the page's own address, fetched by its script): how many came,
// and the status the server answers them with.
const probes = {count: 0, status: 200};
const server = createServer((req, res) => {
  const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (req.headers['sec-fetch-mode'] === 'same-origin' && path === '/index.html') {
    probes.count++;
    if (probes.status !== 200) {
      res.writeHead(probes.status).end();
      return;
    }
  }
  const file = normalize(join(folder, path === '/' ? 'index.html' : path));
  if (!file.startsWith(folder + sep) || file.includes(`${sep}_`) || !existsSync(file) || !statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, {'Content-Type': types[extname(file)] || 'application/octet-stream'});
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({executablePath: browserPath, args: quietFlags, chromiumSandbox: !asRoot});

// ---- helpers ------------------------------------------------------------------------------------

const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const desktop = {viewport: {width: 1280, height: 720}, deviceScaleFactor: 1};

function check(ok, what) {
  if (!ok) throw new Error(what);
}

// A page of the game in `context`, with every error it reports kept in `errors`.
async function open(context, query = '') {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push('page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push('console error: ' + m.text()); });
  await page.goto(`${origin}/index.html${query}`);
  await page.waitForFunction(() => window.orchardinePage && (window.orchardinePage.frames > 20 || window.orchardinePage.error),
    null, {timeout: 30000});
  const error = await page.evaluate(() => window.orchardinePage.error);
  check(!error, 'the page says: ' + error);
  await playable(page);
  return page;
}

// Until the middle of the screen shows the map (the splash is gone): what a person waits for.
function playable(page) {
  return page.waitForFunction(() => {
    const f = window.orchardinePage.frame;
    const x = f.view.width / 2, y = f.view.height / 2;
    return !f.widgets.some((w) => {
      const xs = w.p.map((p) => p.x), ys = w.p.map((p) => p.y);
      return w.catchesClicks && x > Math.min(...xs) && x < Math.max(...xs) && y > Math.min(...ys) && y < Math.max(...ys);
    });
  }, null, {timeout: 10000, polling: 50});
}

// What the last drawn frame shows, without its shapes.
function shown(page) {
  return page.evaluate(() => {
    const f = window.orchardinePage.frame;
    return {view: f.view, hud: f.hud, widgets: f.widgets, stick: f.stick, note: f.note, people: f.people};
  });
}

// The world point (x, z) at the middle of the screen: the view follows the player.
const centre = async (page) => (await shown(page)).view.centre;
const walked = (a, b) => Math.hypot(a.x - b.x, a.y - b.y);
const money = (hud) => Number(hud.wallet.replace(/[^0-9]/g, '')) || 0;

// Where a person would press `text`'s button: a point of it that no widget drawn over it covers
// (CSS pixels).
async function buttonPoint(page, text) {
  const f = await shown(page);
  const dpr = await page.evaluate(() => window.devicePixelRatio);
  const inside = (w, x, y) => {
    const xs = w.p.map((p) => p.x), ys = w.p.map((p) => p.y);
    return x >= Math.min(...xs) && x <= Math.max(...xs) && y >= Math.min(...ys) && y <= Math.max(...ys);
  };
  const i = f.widgets.findIndex((w) => w.button && w.text === text);
  check(i >= 0, `no button "${text}" drawn`);
  const w = f.widgets[i];
  for (const [u, v] of [[0.5, 0.5], [0.5, 0.8], [0.5, 0.2], [0.2, 0.5], [0.8, 0.5]]) {
    const x = w.p[0].x + (w.p[1].x - w.p[0].x) * u, y = w.p[3].y + (w.p[0].y - w.p[3].y) * v;
    if (!f.widgets.slice(i + 1).some((o) => o.catchesClicks && inside(o, x, y))) return {x: x / dpr, y: y / dpr};
  }
  throw new Error(`the button "${text}" is covered`);
}

// A finger on the touch screen, through the browser's own touch input.
async function finger(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  return {
    down: (x, y) => send('touchStart', [{x, y, id: 1}]),
    move: (x, y) => send('touchMove', [{x, y, id: 1}]),
    up: () => send('touchEnd', []),
    tap: async (x, y) => { await send('touchStart', [{x, y, id: 1}]); await page.waitForTimeout(80); await send('touchEnd', []); },
    two: (type, a, b) => send(type, type === 'touchEnd' ? [] : [{x: a.x, y: a.y, id: 1}, {x: b.x, y: b.y, id: 2}]),
  };
}

// Until the game's saves so far are in IndexedDB.
async function stored(page) {
  await page.waitForTimeout(1200);  // money moving in portions is saved at most twice a second
  await page.waitForFunction(() => {
    const s = window.orchardinePage;
    return !s.storing && s.storedSaves === s.saves;
  }, null, {timeout: 15000, polling: 100});
}

async function shoot(page, name) {
  if (shots) await page.screenshot({path: join(shots, `web-${name}.png`)});
}

// Walks the player down the screen on the floating stick until the start cash is collected.
async function collectStartCash(page) {
  const f = await finger(page);
  await f.down(195, 560);
  for (let y = 570; y <= 660; y += 15) {
    await f.move(195, y);
    await page.waitForTimeout(30);
  }
  await page.waitForFunction(() => Number(window.orchardinePage.frame.hud.wallet.replace(/[^0-9]/g, '')) > 0, null,
    {timeout: 8000, polling: 50}).catch(() => {});
  const held = await shown(page);
  await shoot(page, 'phone-drag');
  await f.up();
  return held;
}

// ---- the tests ------------------------------------------------------------------------------

const tests = [];
const test = (name, fn) => tests.push({name, fn});

test('on a phone the page loads without errors and fills the screen upright', async () => {
  const context = await browser.newContext(phone);
  const page = await open(context);
  const f = await shown(page);
  check(f.view.width === 390 * 3 && f.view.height === 844 * 3, `drawn ${f.view.width}x${f.view.height}, not the phone's 1170x2532`);
  check(f.widgets.some((w) => w.button && w.text === 'Map'), 'the heads-up display is not drawn');
  check(f.people.length > 0, 'nobody is drawn');
  const scrolled = await page.evaluate(() => document.scrollingElement.scrollHeight > innerHeight);
  check(!scrolled, 'the page scrolls');
  await page.waitForTimeout(500);
  await shoot(page, 'phone-start');
  check(page.errors.length === 0, page.errors.join('\n'));
  await context.close();
});

test('a touch drag walks the player on the floating stick, which is drawn where the finger pressed', async () => {
  const context = await browser.newContext(phone);
  const page = await open(context);
  const before = await shown(page);
  const held = await collectStartCash(page);
  check(held.stick && Math.abs(held.stick.origin.x - 195 * 3) < 2 && Math.abs(held.stick.origin.y - 560 * 3) < 2,
    'the stick is not drawn at the press: ' + JSON.stringify(held.stick));
  await page.waitForTimeout(300);
  const after = await shown(page);
  check(walked(before.view.centre, after.view.centre) > 1, `the view moved ${walked(before.view.centre, after.view.centre)} m`);
  check(money(after.hud) > money(before.hud), `the wallet shows ${after.hud.wallet} after walking into the start cash`);
  check(after.hud.tutorialStep > before.hud.tutorialStep, 'touching the screen did not move the tutorial on');
  check(!after.stick, 'the stick is still drawn after the finger lifted');
  check(page.errors.length === 0, page.errors.join('\n'));
  await context.close();
});

test('a button pressed by touch opens its panel, and its close button closes it', async () => {
  const context = await browser.newContext(phone);
  // Everything bought and the tutorial over: the heads-up display's buttons are all in play.
  const page = await open(context, '?start=full');
  const f = await finger(page);
  const map = await buttonPoint(page, 'Map');
  await f.tap(map.x, map.y);
  await page.waitForFunction(() => window.orchardinePage.frame.widgets.some((w) => w.text === 'Close'), null, {timeout: 5000});
  await shoot(page, 'phone-map');
  const close = await buttonPoint(page, 'Close');
  await f.tap(close.x, close.y);
  await page.waitForFunction(() => !window.orchardinePage.frame.widgets.some((w) => w.text === 'Close'), null, {timeout: 5000});
  const upgrades = await buttonPoint(page, 'Upgrades');
  await f.tap(upgrades.x, upgrades.y);
  await page.waitForFunction(() => window.orchardinePage.frame.widgets.some((w) => w.button && w.text === 'Staff'), null,
    {timeout: 5000});
  await shoot(page, 'phone-upgrades');
  check(page.errors.length === 0, page.errors.join('\n'));
  await context.close();
});

test('two fingers pinching apart magnify the map, and together bring it back', async () => {
  const context = await browser.newContext(phone);
  const page = await open(context);
  const f = await finger(page);
  const scale = () => page.evaluate(() => window.orchardinePage.zoom);
  const start = await scale();
  await f.two('touchStart', {x: 170, y: 400}, {x: 220, y: 400});
  for (let d = 60; d <= 200; d += 20) {
    await f.two('touchMove', {x: 195 - d / 2, y: 400}, {x: 195 + d / 2, y: 400});
    await page.waitForTimeout(30);
  }
  await f.two('touchEnd');
  await page.waitForTimeout(100);
  const zoomedIn = await scale();
  check(zoomedIn > start * 1.5, `pinching apart: ${start} -> ${zoomedIn} times`);
  await f.two('touchStart', {x: 95, y: 400}, {x: 295, y: 400});
  await f.two('touchMove', {x: 145, y: 400}, {x: 245, y: 400});
  await page.waitForTimeout(30);
  await f.two('touchEnd');
  await page.waitForTimeout(100);
  check(await scale() < zoomedIn, 'pinching together did not zoom out');
  check(page.errors.length === 0, page.errors.join('\n'));
  await context.close();
});

test('the saves come back after a reload and after the tab is killed', async () => {
  const context = await browser.newContext(phone);
  let page = await open(context);
  await collectStartCash(page);
  await stored(page);
  const before = (await shown(page)).hud;
  check(money(before) > 0, 'nothing was earned to save');
  await page.reload();
  await page.waitForFunction(() => window.orchardinePage && window.orchardinePage.frames > 20, null, {timeout: 30000});
  await playable(page);
  const reloaded = (await shown(page)).hud;
  check(reloaded.wallet === before.wallet && reloaded.tutorialStep === before.tutorialStep,
    `after a reload: wallet ${reloaded.wallet}, step ${reloaded.tutorialStep}; saved: ${before.wallet}, step ${before.tutorialStep}`);
  check(page.errors.length === 0, page.errors.join('\n'));
  // A kill gives the page no time to store anything: what the game had saved is already there.
  const cdp = await context.newCDPSession(page);
  cdp.send('Page.crash').catch(() => {});
  await page.waitForEvent('crash', {timeout: 5000}).catch(() => {});
  page = await open(context);
  const afterKill = (await shown(page)).hud;
  check(afterKill.wallet === before.wallet && afterKill.tutorialStep === before.tutorialStep,
    `after a kill: wallet ${afterKill.wallet}, step ${afterKill.tutorialStep}; saved: ${before.wallet}, step ${before.tutorialStep}`);
  check(page.errors.length === 0, page.errors.join('\n'));
  await context.close();
});

test('a second page of the game in the same browser does not play over the first one\'s saves', async () => {
  const context = await browser.newContext(phone);
  const first = await open(context);
  const second = await context.newPage();
  await second.goto(`${origin}/index.html`);
  await second.waitForFunction(() => window.orchardinePage.error, null, {timeout: 15000});
  const said = await second.evaluate(() => document.getElementById('message').textContent);
  check(/another tab/.test(said), 'the second page says: ' + said);
  check((await second.evaluate(() => window.orchardinePage.frames)) === 0, 'the second page plays');
  await second.close();
  check(first.errors.length === 0, first.errors.join('\n'));
  await context.close();
});

test('the connectivity check fetches the page\'s own address: a failing answer stops the game behind its panel', async () => {
  const context = await browser.newContext(phone);
  const page = await open(context);
  const panelShown = () => page.evaluate(() => window.orchardinePage.frame.widgets.some((w) => w.text === 'No internet connection'));
  const seen = probes.count;
  await page.waitForTimeout(2600);  // a probe, its answer, then 2 s to the next
  check(probes.count > seen, 'no probe reached the page\'s server');
  check(!(await panelShown()), 'the no-internet panel is shown while the probes succeed');
  probes.status = 503;
  try {
    await page.waitForFunction(() => window.orchardinePage.frame.widgets.some((w) => w.text === 'No internet connection'), null,
      {timeout: 8000, polling: 100});
    await shoot(page, 'phone-offline');
  } finally {
    probes.status = 200;
  }
  await page.waitForFunction(() => !window.orchardinePage.frame.widgets.some((w) => w.text === 'No internet connection'), null,
    {timeout: 8000, polling: 100});
  check(page.errors.every((e) => /503/.test(e)), page.errors.join('\n'));
  await context.close();
});

test('on a desktop the page fills the window lying down; the keys, a mouse drag and the wheel play', async () => {
  const context = await browser.newContext(desktop);
  const page = await open(context);
  let f = await shown(page);
  check(f.view.width === 1280 && f.view.height === 720, `drawn ${f.view.width}x${f.view.height}, not the window's 1280x720`);
  const start = f.view.centre;
  await page.keyboard.down('KeyW');
  await page.waitForTimeout(700);
  await page.keyboard.up('KeyW');
  await page.waitForTimeout(300);
  const afterKeys = await centre(page);
  check(walked(start, afterKeys) > 1, `W walked the player ${walked(start, afterKeys)} m`);
  await page.mouse.move(640, 400);
  await page.mouse.down();
  for (let x = 650; x <= 760; x += 20) {
    await page.mouse.move(x, 400);
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(500);
  f = await shown(page);
  check(f.stick, 'the stick is not drawn while the mouse holds it');
  await page.mouse.up();
  await page.waitForTimeout(300);
  check(walked(afterKeys, await centre(page)) > 1, 'the mouse drag did not walk the player');
  const scale = await page.evaluate(() => window.orchardinePage.zoom);
  await page.mouse.wheel(0, -300);
  await page.waitForTimeout(200);
  check((await page.evaluate(() => window.orchardinePage.zoom)) > scale, 'the wheel did not magnify the map');
  await shoot(page, 'desktop');
  check(page.errors.length === 0, page.errors.join('\n'));
  await context.close();
});

test('with ?bot the bot plays through the screen, its thumb on the stick', async () => {
  const context = await browser.newContext(phone);
  const page = await open(context, '?bot');
  const start = await shown(page);
  await page.waitForFunction((x) => {
    const f = window.orchardinePage.frame;
    return Math.hypot(f.view.centre.x - x.x, f.view.centre.y - x.y) > 2;
  }, start.view.centre, {timeout: 15000});
  const f = await shown(page);
  check(f.note.startsWith('bot: '), 'no bot note: ' + f.note);
  // Its thumb holds the stick on the screen, as a person's would.
  await page.waitForFunction(() => window.orchardinePage.frame.stick !== null, null, {timeout: 5000, polling: 20});
  await page.waitForTimeout(1500);
  await shoot(page, 'phone-bot');
  check(page.errors.length === 0, page.errors.join('\n'));
  await context.close();
});

// The headless game, read as `chromium --headless --dump-dom` prints the page.
function dumpDom(url) {
  const profile = mkdtempSync(join(tmpdir(), 'orchardine-dump-'));
  const args = ['--headless', ...quietFlags, `--user-data-dir=${profile}`, '--dump-dom', url];
  if (asRoot) args.unshift('--no-sandbox');
  return new Promise((ok, fail) => {
    const child = spawn(browserPath, args, {stdio: ['ignore', 'pipe', 'ignore']});
    let out = '';
    child.stdout.on('data', (d) => { out += d; });
    child.on('error', fail);
    child.on('close', (code) => {
      rmSync(profile, {recursive: true, force: true});
      code === 0 ? ok(out) : fail(new Error(`chromium --dump-dom exited with ${code}`));
    });
  });
}

test('a sim of the page gives the native program\'s summary (?sim=600&seed=5, --dump-dom)', async () => {
  const page = summaryOfDom(await dumpDom(`${origin}/index.html?sim=600&seed=5`));
  check(!page.error, 'the page says: ' + page.error);
  check(page.run?.simulated_seconds === 600 && page.run?.frames === 36000, 'not a game of 600 s: ' + JSON.stringify(page.run));
  if (!nativeFile) throw new Error('no native summary given to compare with');
  const native = JSON.parse(readFileSync(nativeFile, 'utf8'));
  const diff = differences(comparable(native), comparable(page));
  check(diff.length === 0, `${diff.length} figures differ (native != page):\n  ` + diff.slice(0, 40).join('\n  '));
});

// ---- run --------------------------------------------------------------------------------------

const only = process.env.ONLY ? new RegExp(process.env.ONLY) : null;
let failed = 0;
for (const t of tests) {
  if (only && !only.test(t.name)) continue;
  const started = Date.now();
  try {
    await t.fn();
    console.log(`ok    ${t.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL  ${t.name}\n      ${String(e.message || e).split('\n').join('\n      ')}`);
  }
}
await browser.close();
server.close();
console.log(failed ? `${failed} of the page's tests failed` : 'all the page\'s tests passed');
process.exit(failed ? 1 : 0);
