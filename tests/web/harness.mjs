// What the web tests share: the site served on 127.0.0.1, Debian's Chromium driven by Playwright in
// a phone's portrait viewport with touch, the headless game for the pictures and saves to compare
// with, and a replay played on the page with real taps.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

export const root = resolve(import.meta.dirname, '../..');
// The folder scripts/web wrote, and the desktop game that plays the same replays headless.
export const site = process.env.LANTERN_WEB_SITE || join(root, 'build/web/site');
export const game = process.env.LANTERN_GAME || join(root, 'build/test/src/lantern');

// 360 x 640 at a pixel ratio of 1.5: a phone whose canvas has the headless game's 540 x 960 pixels.
export const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true };

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.data': 'application/octet-stream',
};

// A static server of the site (or another folder), as any would serve it.
export async function serve(folder = site) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = join(folder, path.endsWith('/') ? path + 'index.html' : path);
    try {
      if (!file.startsWith(folder) || !statSync(file).isFile()) throw new Error('no file');
      response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
      response.end(readFileSync(file));
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Chromium on the PATH (or CHROMIUM), with a new profile of its own that goes when it closes.
export async function launch() {
  const executable = process.env.CHROMIUM ||
    execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = mkdtempSync(join(tmpdir(), 'lantern-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: executable, headless: true, ...phone,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const close = async () => {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

// Opens the page, stepped by the test (its frames run only when asked, 1/60 s each, as headless)
// unless `stepped` is false, and waits until the game runs; the page's log is kept in page.log.
export async function open(context, url, { stepped = true, query = '' } = {}) {
  const page = await context.newPage();
  page.log = [];
  page.on('console', (message) => page.log.push(message.text()));
  page.on('pageerror', (error) => page.log.push('page error: ' + error.message));
  await page.goto(url + '?' + [stepped ? 'stepped' : '', query].filter(Boolean).join('&'));
  await page.waitForFunction(() => window.Module && window.Module.calledRun, null, { timeout: 30000 });
  return page;
}

// Waits until the page's log has the line (the game logs "Title shown" once its title is up).
export async function waitForLog(page, line, timeout = 15000) {
  for (const end = Date.now() + timeout; !page.log.includes(line); await page.waitForTimeout(50)) {
    if (Date.now() > end) throw new Error(`no "${line}" in the log:\n${page.log.join('\n')}`);
  }
}

export const frame = (page) => page.evaluate(() => Module._kel_web_frame());

export async function stepTo(page, target) {
  const ran = await page.evaluate((count) => Module._kel_web_step(count), target - (await frame(page)));
  if ((await frame(page)) !== target) throw new Error(`the page stopped at frame ${await frame(page)} (ran ${ran})`);
}

// Where the game draws a node's centre (or a canvas position), in the page's CSS pixels.
async function tapPoint(page, event) {
  return page.evaluate((event) => {
    const xy = Module._malloc(8);
    const found = event.node !== undefined
      ? Module.ccall('kel_web_node_position', 'number', ['string', 'number'], [event.node, xy])
      : (Module._kel_web_canvas_position(event.x, event.y, xy), 1);
    const [x, y] = [Module.HEAPF32[xy >> 2], Module.HEAPF32[(xy >> 2) + 1]];
    Module._free(xy);
    if (!found) return null;
    const canvas = Module.canvas;
    const rect = canvas.getBoundingClientRect();
    return { x: rect.left + x * rect.width / canvas.width, y: rect.top + (canvas.height - y) * rect.height / canvas.height };
  }, event);
}

export async function tapNode(page, node) {
  const point = await tapPoint(page, { node });
  if (!point) throw new Error(`no node ${node} to tap`);
  await page.touchscreen.tap(point.x, point.y);
}

// A replay file's events, frame by frame (the lines of the headless game's replays; a frame of +N
// counts from the line before). A drag becomes its press, its moves a frame apart and its release.
export function readReplay(file) {
  const events = [];
  let previous = 0;
  for (const raw of readFileSync(file, 'utf8').split('\n')) {
    const line = raw.replace(/#.*/, '').trim();
    if (!line) continue;
    const [at, kind, ...rest] = line.split(/\s+/);
    const frame = at.startsWith('+') ? previous + Number(at.slice(1)) : Number(at);
    previous = frame;
    const values = rest.map(Number);
    if (kind === 'tap' && rest.length === 1) events.push({ frame, kind, node: rest[0] });
    else if (kind === 'tap' && rest.length === 2) events.push({ frame, kind, x: values[0], y: values[1] });
    else if (kind === 'drag' && rest.length === 5) {
      const [x1, y1, x2, y2, steps] = values;
      events.push({ frame, kind: 'down', x: x1, y: y1 });
      for (let i = 1; i <= steps; ++i) {
        events.push({ frame: frame + i, kind: 'move', x: x1 + (x2 - x1) * i / steps, y: y1 + (y2 - y1) * i / steps });
      }
      events.push({ frame: frame + steps + 1, kind: 'up', x: x2, y: y2 });
    } else if (kind === 'seed' || kind === 'dt') events.push({ frame, kind, value: values[0] });
    else if (kind === 'end') events.push({ frame, kind });
    else throw new Error(`the web tests play taps, drags, seeds and frame times: ${line}`);
  }
  return events.sort((a, b) => a.frame - b.frame);
}

// Plays the events on the page as a player would, with a finger on the touch screen, each on its
// frame; `at(frame)` is awaited before the frames from there on run, for pictures on the way. A
// tap on a node that is not shown is not made, as the headless game presses nowhere for it.
export async function play(page, events, at = async () => {}) {
  const touch = await page.context().newCDPSession(page);
  const finger = async (type, event) => {
    const point = await tapPoint(page, event);
    await touch.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [point] });
  };
  for (const event of events) {
    await stepTo(page, event.frame);
    await at(event.frame);
    if (event.kind === 'seed') await page.evaluate((seed) => Module._kel_web_seed(seed), event.value);
    if (event.kind === 'dt') await page.evaluate((dt) => Module._kel_web_frame_time(dt), event.value);
    if (event.kind === 'down') await finger('touchStart', event);
    if (event.kind === 'move') await finger('touchMove', event);
    if (event.kind === 'up') await finger('touchEnd', event);
    if (event.kind === 'tap') {
      const point = await tapPoint(page, event);
      if (point) await page.touchscreen.tap(point.x, point.y);
    }
  }
  await touch.detach();
}

// A file of the game's store, as the page keeps it in IndexedDB.
export function storedFile(page, name) {
  return page.evaluate((name) => new Promise((done, fail) => {
    const request = indexedDB.open('LanternNight');
    request.onerror = () => fail(request.error);
    request.onsuccess = () => {
      const get = request.result.transaction('files').objectStore('files').get(name);
      get.onsuccess = () => done(get.result ? Array.from(get.result) : null);
      get.onerror = () => fail(get.error);
    };
  }), name);
}

export async function canvasPicture(page) {
  return page.locator('#canvas').screenshot();
}

// Runs the headless game; returns its data folder (which the caller removes) and the picture of its
// last frame when asked for.
export function headless({ replay, frames, lang, picture = false, dataFolder } = {}) {
  const folder = dataFolder || mkdtempSync(join(tmpdir(), 'lantern-headless-'));
  const shot = join(folder, 'last-frame.png');
  const args = ['--headless', '--data-dir', folder];
  if (replay) args.push('--replay', replay);
  if (frames) args.push('--frames', String(frames));
  if (lang) args.push('--lang', lang);
  if (picture) args.push('--screenshot', shot);
  execFileSync(game, args, { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
  return { folder, picture: picture ? readFileSync(shot) : null };
}

// A new folder for a test's files, removed when the process ends.
export function scratch() {
  const folder = mkdtempSync(join(tmpdir(), 'lantern-web-test-'));
  process.on('exit', () => rmSync(folder, { recursive: true, force: true }));
  return folder;
}

export function writeReplay(folder, lines) {
  const file = join(folder, 'replay.txt');
  writeFileSync(file, lines.join('\n') + '\n');
  return file;
}

// How far two pictures of the same size are apart, measured in the browser: the share of pixels
// whose colour differs by more than `tolerance` in some channel, and the mean difference per channel.
export async function difference(context, a, b, tolerance = 40) {
  const page = await context.newPage();
  try {
    return await page.evaluate(async ([a, b, tolerance]) => {
      const pixels = async (base64) => {
        const image = new Image();
        image.src = 'data:image/png;base64,' + base64;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, image.width, image.height);
      };
      const [first, second] = [await pixels(a), await pixels(b)];
      if (first.width !== second.width || first.height !== second.height) {
        return { size: `${first.width}x${first.height} and ${second.width}x${second.height}`, differing: 1, mean: 255 };
      }
      let differing = 0;
      let sum = 0;
      for (let i = 0; i < first.data.length; i += 4) {
        let most = 0;
        for (let c = 0; c < 3; ++c) {
          const d = Math.abs(first.data[i + c] - second.data[i + c]);
          sum += d;
          most = Math.max(most, d);
        }
        if (most > tolerance) ++differing;
      }
      const count = first.data.length / 4;
      return { differing: differing / count, mean: sum / (count * 3) };
    }, [a.toString('base64'), b.toString('base64'), tolerance]);
  } finally {
    await page.close();
  }
}
