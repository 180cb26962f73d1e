// The cab's keys in the browser: W and E push the levers, the arrows and Space reach the
// game, and none of them scrolls the page or moves the focus away.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, startServer, openGame, query, waitFor } from './browser.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server?.close();
});

test('keys move the levers without scrolling the page', async () => {
  const b = await launch({ width: 1280, height: 720 });
  try {
    const { page, errors } = await openGame(b.browser, server.url + 'metrocab.html?events&level=1');
    // A page longer than the window would scroll on arrows, Space and Page Down.
    await page.evaluate(() => {
      document.body.style.height = '4000px';
      document.documentElement.style.overflow = 'auto';
      document.body.style.overflow = 'auto';
      window.keyDefaults = [];
      window.addEventListener('keydown', (e) => window.keyDefaults.push([e.code, e.defaultPrevented]));
    });
    await waitFor('the cab', () => query(page, 'cab'));
    // Enter takes the tutorial's panels away, as it does for a player at a keyboard.
    await waitFor('the tutorial to be done', async () => {
      const cab = await query(page, 'cab');
      if (cab.tutorial || cab.popup) await page.keyboard.press('Enter');
      return !cab.tutorial && !cab.popup;
    }, { timeout: 40000, every: 300 });
    for (const key of ['ArrowDown', 'Space', 'PageDown', 'ArrowUp', 'Tab']) await page.keyboard.press(key);
    // Held keys work the levers: W pushes the speed lever, E the brake lever.
    await page.keyboard.down('KeyW');
    await page.keyboard.down('KeyE');
    // An achievement may pop up meanwhile (the doors opened by Space, say); it holds the cab,
    // keys included, until it is closed, as a player closes it with Enter.
    const pushed = await waitFor('both levers to move', async () => {
      const cab = await query(page, 'cab');
      if (cab && cab.popup) await page.keyboard.press('Enter');
      return cab && cab.speed.value > 0.2 && cab.brake.value > 0.2 ? cab : null;
    }, { timeout: 20000, every: 300 });
    await page.keyboard.up('KeyW');
    await page.keyboard.up('KeyE');
    assert.ok(pushed.speed.value > 0.2 && pushed.brake.value > 0.2);
    const scroll = await page.evaluate(() => [window.scrollX, window.scrollY]);
    assert.deepEqual(scroll, [0, 0], 'the page did not scroll');
    const defaults = await page.evaluate(() => window.keyDefaults);
    for (const [code, prevented] of defaults)
      if (code !== 'KeyW' && code !== 'KeyE') assert.ok(prevented, `${code} was kept from the browser`);
    assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.id), 'canvas',
                 'the focus stays on the game');
    assert.deepEqual(errors, [], 'console errors');
  } finally {
    await b.close();
  }
});
