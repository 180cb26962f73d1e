// The page's memory, measured by scripts/web-budget.sh (through measure.mjs): the game's
// WebAssembly memory (it grows on demand and never shrinks), how much of it the allocator
// has taken and holds now (from the page's test probe), and the page's JavaScript heap; at
// the menu after 300 frames and along a free ride on line 1, after 300 frames and after a
// further minute of driving. Budgets: the WebAssembly memory at the menu <= 150 MB, in the
// ride <= 200 MB.
import { launch, openGame, frames, query } from './browser.mjs';

const MB = 1024 * 1024;
export const heapBudgets = { menu: 150 * MB, ride: 200 * MB };

async function sample(page) {
  const heap = await query(page, 'heap');
  const js = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0));
  return { ...heap, js };
}

function show(name, s) {
  const mb = (b) => (b / MB).toFixed(1);
  console.log(`heap, ${name}: ${mb(s.size)} MB WebAssembly memory, ${mb(s.taken)} MB taken by the allocator, ${mb(s.used)} MB in use; ${mb(s.js)} MB JavaScript`);
}

// Returns true when every figure is inside its budget.
export async function measureHeap(server, { rideSeconds = 60 } = {}) {
  let ok = true;
  for (const [name, query] of [['menu', '?events'], ['ride', '?events&line=1']]) {
    const b = await launch({ width: 1280, height: 720 });
    try {
      const { page } = await openGame(b.browser, server.url + 'metrocab.html' + query);
      await frames(page, 300);
      const after = await sample(page);
      show(`${name} after 300 frames`, after);
      let worst = after.size;
      if (name === 'ride') {
        await new Promise((r) => setTimeout(r, rideSeconds * 1000));
        const later = await sample(page);
        show(`ride ${rideSeconds} s later`, later);
        worst = Math.max(worst, later.size);
      }
      const budget = heapBudgets[name];
      console.log(`heap, ${name}: ${(worst / MB).toFixed(1)} MB (budget ${budget / MB} MB)`);
      ok = ok && worst <= budget;
    } finally {
      await b.close();
    }
  }
  return ok;
}
