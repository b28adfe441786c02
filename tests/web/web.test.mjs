// The game as a web page in Debian's Chromium, on a phone-sized touch screen: the whole game played
// with taps, the save kept in IndexedDB as the headless game writes it, a reload that continues,
// pictures as the headless game draws them, the page offline, and what the page says when the
// browser or the network fails it. scripts/test runs it once scripts/web has built the site.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import * as h from './harness.mjs';

const replay = join(h.root, 'tests/playthrough/whole-game.replay');
// The frames of the pictures compared: the title, the opening story's first page, a chest.
const pictureFrames = { title: 640, story: 900, room: 3040 };
// A picture of the page may differ from the headless game's by the renderer's rounding and
// filtering (WebGL here, SDL's software renderer there), never by what is drawn.
function assertLooksAlike(diff, what) {
  console.log(`${what}: ${(100 * diff.differing).toFixed(3)} % of the pixels differ, by ${diff.mean.toFixed(2)} on average`);
  assert.ok(diff.differing < 0.02 && diff.mean < 3, `${what}: ${JSON.stringify(diff)}`);
}

// The progress flags by name, from the game's own list.
const flagNumbers = Object.fromEntries([...readFileSync(join(h.root, 'src/frame/GlobalData.h'), 'utf8')
  .matchAll(/(FLAG_ID_\w+) = (\d+)/g)].map((m) => [m[1], Number(m[2])]));
const hasFlag = (save, name) => (save[13 + (flagNumbers[name] >> 3)] >> (flagNumbers[name] & 7)) & 1;
const cards = ['BG028_ITEM_DOWN2', 'BG028_ITEM_UP2', 'BG029_ITEM_DOWN2', 'BG028_ITEM_CENTER2', 'BG051_ITEM',
  'BG029_ITEM_LEFT_UP2', 'BG029_ITEM_CENTER2', 'BG029_ITEM_RIGHT_UP2', 'BG032_ITEM_RIGHT_UP2', 'BG042_ITEM',
  'BG009_ITEM'].map((name) => 'FLAG_ID_' + name);

let server;
let url;
before(async () => ({ server, url } = await h.serve()));
after(() => server.close());

// Each test in a browser of its own, with a new profile: nothing stored by one is seen by another.
async function inBrowser(body) {
  const browser = await h.launch();
  try {
    await body(browser.context);
  } finally {
    await browser.close();
  }
}

test('the whole game plays with taps, saves as the headless game, and continues after a reload', () => inBrowser(async (context) => {
  const page = await h.open(context, url);
  const pictures = {};
  await h.play(page, h.readReplay(replay), async (frame) => {
    for (const [name, at] of Object.entries(pictureFrames)) {
      if (frame === at) pictures[name] = await h.canvasPicture(page);
    }
  });
  for (const [name, at] of Object.entries(pictureFrames)) {
    const still = h.headless({ replay, frames: at, picture: true });
    rmSync(still.folder, { recursive: true });
    assertLooksAlike(await h.difference(context, pictures[name], still.picture), name);
  }

  const saved = Buffer.from(await h.storedFile(page, 'save.bin'));
  const played = h.headless({ replay });
  try {
    assert.deepEqual(saved, readFileSync(join(played.folder, 'save.bin')), 'the save of the headless game');
    assert.equal(hasFlag(saved, 'FLAG_ID_CLEAR'), 1, 'the ending');
    assert.equal(hasFlag(saved, 'FLAG_ID_SCRIPT_SP_002'), 1, "the last card's story");
    for (const card of cards) assert.equal(hasFlag(saved, card), 1, card);
    assert.ok(!page.log.some((line) => line.startsWith('page error')), page.log.join('\n'));

    // A reload finds the save and continues where the game was left, as the headless game does.
    await page.reload();
    await page.waitForFunction(() => window.Module && window.Module.calledRun);
    const goOn = h.writeReplay(played.folder, ['600 tap Title/Continue', '900 end']);
    await h.play(page, h.readReplay(goOn));
    const continued = h.headless({ replay: goOn, frames: 900, picture: true, dataFolder: played.folder });
    assertLooksAlike(await h.difference(context, await h.canvasPicture(page), continued.picture), 'continued');
  } finally {
    rmSync(played.folder, { recursive: true });
  }
}));

test('a hidden page keeps what the player has drawn, as a closing window does', () => inBrowser(async (context) => {
  const page = await h.open(context, url);
  // The replay's first strokes on the memo pad, which the game writes only when the pad closes.
  const events = h.readReplay(replay);
  const lastStroke = events.findIndex((event, i) => event.kind === 'up' && events[i + 1].kind !== 'move' && events[i + 1].kind !== 'down');
  await h.play(page, events.slice(0, lastStroke + 1));
  await h.stepTo(page, events[lastStroke].frame + 2);
  const memo = async () => Buffer.from((await h.storedFile(page, 'memo0.bin')) || []).toString('base64');
  const before = await memo();
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  assert.notEqual(await memo(), before, 'the page drawn on is written when the page is hidden');
}));

test('Arabic text is drawn as the headless game draws it', () => inBrowser(async (context) => {
  const page = await h.open(context, url, { query: 'lang=AR' });
  await h.stepTo(page, 300);
  const still = h.headless({ frames: 300, lang: 'AR', picture: true });
  rmSync(still.folder, { recursive: true });
  assertLooksAlike(await h.difference(context, await h.canvasPicture(page), still.picture), 'Arabic');
  // And the check sees a difference when there is one: the English title is not the Arabic one.
  const english = h.headless({ frames: 300, picture: true });
  rmSync(english.folder, { recursive: true });
  const diff = await h.difference(context, await h.canvasPicture(page), english.picture);
  assert.ok(diff.differing > 0.02, JSON.stringify(diff));
}));

test('the frame rate setting paces the page, and a still screen draws nothing', () => inBrowser(async (context) => {
  const page = await h.open(context, url, { stepped: false });
  await h.waitForLog(page, 'Title shown');
  // Counts the canvas's WebGL draw calls from now on.
  await page.evaluate(() => {
    const gl = Module.canvas.getContext('webgl2') || Module.canvas.getContext('webgl');
    window.draws = 0;
    for (const name of ['drawArrays', 'drawElements']) {
      const draw = gl[name].bind(gl);
      gl[name] = (...args) => (++window.draws, draw(...args));
    }
  });
  const count = async () => {
    const [frame, start] = [await h.frame(page), Date.now()];
    await page.evaluate(() => { window.draws = 0; });
    await page.waitForTimeout(2000);
    return { perSecond: (await h.frame(page) - frame) * 1000 / (Date.now() - start), draws: await page.evaluate(() => window.draws) };
  };
  // A first start shows the maker's games over the still title: nothing moves.
  const still = await count();
  assert.ok(still.perSecond > 10 && still.perSecond < 33, `30 frames a second by default: ${still.perSecond}`);
  assert.equal(still.draws, 0);
  await h.tapNode(page, 'Title/OtherGames/Close');
  await page.waitForTimeout(1000);
  assert.ok((await count()).draws > 0, 'the lantern swings');
}));

test('the canvas fills the page at the pixel ratio, and follows it when the phone turns', () => inBrowser(async (context) => {
  const page = await h.open(context, url, { stepped: false });
  await h.waitForLog(page, 'Title shown');
  const canvas = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(await canvas(), [540, 960]);
  await page.setViewportSize({ width: 640, height: 360 });
  await page.waitForFunction(() => Module.canvas.width === 960, null, { timeout: 5000 });
  assert.deepEqual(await canvas(), [960, 540]);
}));

test('once loaded, the page plays offline', () => inBrowser(async (context) => {
  const page = await h.open(context, url, { stepped: false });
  await h.waitForLog(page, 'Title shown');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  page.log = [];
  await page.reload();
  await h.waitForLog(page, 'Title shown');
  assert.ok(!page.log.some((line) => line.startsWith('page error')), page.log.join('\n'));
}));

test('Quit ends the game, and the page offers to play again', () => inBrowser(async (context) => {
  const page = await h.open(context, url);
  const quit = h.writeReplay(h.scratch(), ['600 tap Title/OtherGames/Close', '640 tap Title/QuitBtn']);
  await h.play(page, h.readReplay(quit));
  await page.evaluate(() => Module._kel_web_step(200));
  assert.match(await page.textContent('#message'), /has ended/);
  assert.equal(await page.textContent('#retry'), 'Play again');
}));

test('a failed download says so, and its retry button loads the game', () => inBrowser(async (context) => {
  const page = await context.newPage();
  const data = /lantern\.data\?/;
  await page.route(data, (route) => route.abort());
  await page.goto(url + '?stepped');
  await page.waitForSelector('#retry:not([hidden])');
  assert.match(await page.textContent('#message'), /could not be downloaded/);
  await page.unroute(data);
  await page.click('#retry');
  await page.waitForFunction(() => window.Module && window.Module.calledRun);
}));

test('a browser without IndexedDB is told what it lacks', () => inBrowser(async (context) => {
  const page = await context.newPage();
  await page.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
  await page.goto(url);
  assert.match(await page.textContent('#message'), /needs IndexedDB/);
}));

test('a browser that keeps nothing (private mode) lets the game play and says once that saves fail', () => inBrowser(async (context) => {
  const page = await context.newPage();
  await page.addInitScript(() => { IDBFactory.prototype.open = () => { throw new DOMException('no', 'SecurityError'); }; });
  page.log = [];
  page.on('console', (message) => page.log.push(message.text()));
  await page.goto(url + '?stepped');
  await page.waitForFunction(() => window.Module && window.Module.calledRun);
  // A new game, its opening story and on into the house, which saves on the way.
  await h.play(page, h.readReplay(replay).filter((event) => event.frame <= 3040));
  await h.stepTo(page, 3100);
  const failures = page.log.filter((line) => line.startsWith('File write error: /data/save.bin'));
  assert.equal(failures.length, 1, page.log.join('\n'));
  assert.match(failures[0], /Permission denied/);
}));

test('the house banner comes through the page, and a failure is logged as on the desktop', () => inBrowser(async (context) => {
  const banners = spawn('python3', [join(h.root, 'tools/banner_server.py'), '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const port = await new Promise((done) => banners.stdout.on('data', (data) => {
      const found = /PORT (\d+)/.exec(String(data));
      if (found) done(found[1]);
    }));
    const shown = async (mode) => {
      const page = await h.open(context, url, { query: `banner=http://127.0.0.1:${port}/${mode}/` });
      // The answer comes in the browser's own time: frames run while it waits.
      for (let frame = 60; frame <= 600; frame += 60) {
        await h.stepTo(page, frame);
        await page.waitForTimeout(50);
      }
      return page;
    };
    const failing = await shown('http500');
    assert.ok(failing.log.some((line) => line.startsWith('Banner Result Error:') && line.includes('HTTP 500')),
      failing.log.join('\n'));
    const page = await shown('ok');
    assert.ok(!page.log.some((line) => line.startsWith('Banner')), page.log.join('\n'));
    const without = h.headless({ frames: 600, picture: true });
    rmSync(without.folder, { recursive: true });
    const diff = await h.difference(context, await h.canvasPicture(page), without.picture);
    assert.ok(diff.differing > 0.005, `the banner is drawn: ${JSON.stringify(diff)}`);
  } finally {
    banners.kill();
  }
}));
