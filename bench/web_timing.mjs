// The web page's load, against a bare SDL2 page built the same way (bench/web): what each transfers,
// as it is and compressed as a server compresses it (gzip -9), and the time from the page's request
// to the game's title fully shown ("Title shown" in its log) or to the bare page's first frame, in
// headless Chromium from a server on 127.0.0.1, each run in a new profile (nothing kept from an
// earlier load). Run after scripts/web:
//   node bench/web_timing.mjs [RUNS]
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import * as h from '../tests/web/harness.mjs';

const runs = Number(process.argv[2] || 5);
const bare = join(h.root, 'build/web/bench/web');
const pages = [
  { name: 'game', folder: h.site, files: readdirSync(h.site).filter((f) => f !== 'sw.js'), ready: 'Title shown' },
  { name: 'bare SDL2 page', folder: bare, files: ['index.html', 'bare.js', 'bare.wasm'], ready: 'First frame' },
];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
for (const page of pages) {
  let raw = 0;
  let compressed = 0;
  for (const file of page.files) {
    const bytes = readFileSync(join(page.folder, file));
    raw += bytes.length;
    compressed += gzipSync(bytes, { level: 9 }).length;
  }
  const { server, url } = await h.serve(page.folder);
  const times = [];
  for (let run = 0; run < runs; ++run) {
    const browser = await h.launch();
    const tab = await browser.context.newPage();
    tab.log = [];
    tab.on('console', (message) => tab.log.push(message.text()));
    const start = Date.now();
    await tab.goto(url);
    await h.waitForLog(tab, page.ready, 60000);
    times.push(Date.now() - start);
    await browser.close();
  }
  server.close();
  console.log(`${page.name}: ${(raw / 1e6).toFixed(2)} MB, ${(compressed / 1e6).toFixed(2)} MB compressed; ` +
    `request to "${page.ready}": median ${median(times)} ms (${Math.min(...times)} to ${Math.max(...times)} ms)`);
}
