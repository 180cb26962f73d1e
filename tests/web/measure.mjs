// The page's budgets and speed, measured (not a test: scripts/web-budget.sh runs it).
//   - wasm + js + data brotli-compressed (budget 600 KB);
//   - the first frame in headless chromium, cold (a fresh profile, nothing cached), from the
//     navigation's start on 127.0.0.1 (budget 1.5 s; the best of three fresh starts);
//   - frames per second of the menu and a ride in SwiftShader at 1280x720 and 844x390 @2;
//   - the game's heap at the menu and in a ride (heap.mjs; budgets 150 MB and 200 MB).
// Exits 1 when a budget is broken.
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { launch, startServer, openGame, frames, pageDir } from './browser.mjs';
import { measureHeap } from './heap.mjs';

const KB = 1000;
const sizeBudget = 600 * KB, firstFrameBudget = 1500;
const files = ['metrocab.wasm', 'metrocab.js', 'metrocab.data'];
let total = 0;
for (const f of files) {
  const br = statSync(join(pageDir, f + '.br')).size;
  total += br;
  console.log(`${f}: ${statSync(join(pageDir, f)).size} bytes, ${br} brotli`);
}
console.log(`wasm + js + data brotli: ${(total / KB).toFixed(1)} KB (budget ${sizeBudget / KB} KB)`);

const server = await startServer();
const firsts = [];
for (let i = 0; i < 3; ++i) {
  const b = await launch({ width: 1280, height: 720 });
  try {
    const { page } = await openGame(b.browser, server.url + 'metrocab.html');
    firsts.push(await page.evaluate(() => window.metrocabFirstFrameMs));
  } finally {
    await b.close();
  }
}
const first = Math.min(...firsts);
console.log(`first frame, cold: ${firsts.map((t) => t.toFixed(0)).join(', ')} ms (best ${first.toFixed(0)}; budget ${firstFrameBudget} ms)`);
const heapOk = await measureHeap(server);

if (!process.argv.includes('--no-fps')) {
  for (const [w, h, ratio] of [[1280, 720, 1], [844, 390, 2]]) {
    for (const [name, query] of [['menu', ''], ['ride', '?line=1']]) {
      const b = await launch({ width: w, height: h, ratio });
      try {
        const { page } = await openGame(b.browser, server.url + 'metrocab.html' + query);
        await frames(page, 30);
        const fps = await page.evaluate(() => new Promise((done) => {
          let n = 0;
          const start = performance.now();
          const tick = () => (++n, performance.now() - start < 5000 ? requestAnimationFrame(tick) : done(n * 1000 / (performance.now() - start)));
          requestAnimationFrame(tick);
        }));
        console.log(`${name} at ${w}x${h} ratio ${ratio}: ${fps.toFixed(1)} fps (SwiftShader)`);
      } finally {
        await b.close();
      }
    }
  }
}
await server.close();
const ok = total <= sizeBudget && first <= firstFrameBudget && heapOk;
if (!ok) console.log('a budget is broken');
process.exit(ok ? 0 : 1);
