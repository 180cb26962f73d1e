// Mission 1 played by touch alone, as on a phone: taps through the menu, both thumbs on the
// speed and brake levers at once, the doors at the first stop, the mission won. Then the
// progress is still there after a reload and after the browser is closed and opened again
// with the same profile (IndexedDB).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, startServer, openGame, frames, query, Fingers } from './browser.mjs';
import { tapObject, driveByTouch } from './driver.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server?.close();
});

test('mission 1 by touch: two fingers on the levers, the doors, stop and win; the progress stays', async () => {
  const phone = { width: 1280, height: 720, ratio: 1, mobile: true };
  const first = await launch(phone);
  let profile = first.userDataDir;
  try {
    const { page, errors } = await openGame(first.browser, server.url + 'metrocab.html?events');
    assert.ok(((await query(page, 'pref level')) ?? 1) <= 1, 'a fresh profile starts at mission 1');
    const fingers = await Fingers.on(page);
    for (const name of ['Play', 'Missions', 'Level1']) {
      await tapObject(page, fingers, name);
      await frames(page, 10);
    }
    let doorsTapped = 0;
    const { events, bothHeld } = await driveByTouch(page, {
      until: 'win',
      onStop: async (cab, f) => {
        if (doorsTapped > 0) return;
        ++doorsTapped;
        await f.tap(cab.doors.x, cab.doors.y);  // open; the ride closes them when it leaves
        await sleep(1500);
      },
    });
    const types = events.map((e) => e.type);
    assert.ok(bothHeld, 'both levers were held at the same time');
    assert.ok(types.includes('stop'), `a stop was counted (events: ${types.join(' ')})`);
    assert.ok(events.some((e) => e.type === 'doors' && e.open === true), 'the doors opened on a tap');
    assert.ok(types.includes('win'), 'the mission was won');
    await page.waitForFunction(() => (window.metrocabSaves || 0) > 0, { timeout: 10000 });
    const level = await query(page, 'pref level');
    const gold = await query(page, 'pref gold');
    assert.ok(level >= 2, `the next mission is unlocked (level ${level})`);
    assert.deepEqual(errors, [], 'console errors');

    // A reload reads the progress back from IndexedDB.
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.metrocabState === 'running', { timeout: 60000 });
    assert.equal(await query(page, 'pref level'), level, 'the level after a reload');
    assert.equal(await query(page, 'pref gold'), gold, 'the gold after a reload');
  } finally {
    await first.close({ keepProfile: true });
  }

  // The browser closed and opened again with the same profile.
  const second = await launch({ ...phone, profile });
  try {
    const { page } = await openGame(second.browser, server.url + 'metrocab.html?events');
    assert.ok((await query(page, 'pref level')) >= 2, 'the level after a browser restart');
  } finally {
    await second.close();
    (await import('node:fs')).rmSync(profile, { recursive: true, force: true });
  }
});
