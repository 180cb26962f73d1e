// The web page starts in a real browser and shows the menu.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, startServer, openGame, frames, screenshot } from './browser.mjs';
import { decodePng, distinctColours } from './png.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server?.close();
});

test('the menu draws in the browser without a console error', async () => {
  const b = await launch({ width: 1280, height: 720 });
  try {
    const { page, errors } = await openGame(b.browser, server.url + 'metrocab.html');
    await frames(page, 30);
    const picture = decodePng(await screenshot(page));
    assert.equal(picture.width, 1280);
    assert.ok(distinctColours(picture) > 50, 'the menu picture is (nearly) one colour');
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(size, [1280, 720], 'the canvas draws at the page size');
    assert.deepEqual(errors, [], 'console errors');
  } finally {
    await b.close();
  }
});
