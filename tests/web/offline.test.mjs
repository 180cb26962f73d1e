// After one visit the page loads and plays with no network: the service worker answers
// from its store. The server is shut down for the second load.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch, startServer, openGame, waitForGame, frames, screenshot } from './browser.mjs';
import { decodePng, distinctColours } from './png.mjs';

test('the page loads and plays offline after the first visit', async () => {
  const server = await startServer();
  const b = await launch({ width: 1280, height: 720 });
  let serverUp = true;
  try {
    const { page, errors } = await openGame(b.browser, server.url + 'metrocab.html');
    // The offline copy is complete once the service worker is active.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.waitForFunction(async () => {
      const keys = await caches.keys();
      if (!keys.length) return false;
      const cache = await caches.open(keys[0]);
      return (await cache.keys()).length >= 4;
    }, { timeout: 60000, polling: 250 });
    await server.close();
    serverUp = false;
    await page.reload({ waitUntil: 'load' });
    await waitForGame(page, 60000);
    await frames(page, 20);
    assert.ok(distinctColours(decodePng(await screenshot(page))) > 50, 'the menu draws offline');
    assert.deepEqual(errors.filter((e) => !/Failed to load resource/.test(e)), [], 'console errors');
  } finally {
    await b.close();
    if (serverUp) await server.close();
  }
});
