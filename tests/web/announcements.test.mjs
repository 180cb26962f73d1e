// The station announcements on the page: a ride on line 1 fetches that line's files (and
// no other line's) from beside the page, plays the first station's name on arrival, and
// the offline copy keeps them, so the same ride is announced with the server gone. A 404
// for every file costs the announcements and nothing else: the ride goes on.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, startServer, openGame, waitForGame, query, waitFor } from './browser.mjs';
import { driveByTouch } from './driver.mjs';

const RIDE = 'metrocab.html?events&line=1&pref=first%20time%3D0';
const LINE_1 = /\/announcements\/line-1\/\d\d-(here|next)\.ogg$/;
const ANY_LINE = /\/announcements\//;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server?.close();
});

// The probe's view of the announcements once the line's downloads are over.
async function downloaded(page) {
  return waitFor('the line\'s announcements to be fetched', async () => {
    const a = await query(page, 'announcements');
    return a && a.wanted > 0 && !a.loading ? a : null;
  }, { timeout: 60000 });
}

const unexpected = (errors) => errors.filter((e) => !/Failed to load resource/.test(e));

test('a ride on line 1 fetches its announcements, says the station on arrival, and plays them offline', async () => {
  const b = await launch();
  let serverUp = true;
  try {
    const fetched = [];
    const { page, errors } = await openGame(b.browser, server.url + RIDE, {
      prepare: (page) =>
        page.on('requestfinished', (r) => {
          if (ANY_LINE.test(new URL(r.url()).pathname)) fetched.push(new URL(r.url()).pathname);
        }),
    });

    const a = await downloaded(page);
    assert.equal(a.wanted, 44, 'line 1 has 22 stations, two announcements each');
    assert.equal(a.missing, 0, 'none is missing');
    assert.equal(a.loaded, 44);
    const files = new Set(fetched);
    assert.ok(fetched.every((p) => LINE_1.test(p)), `only line 1's files: ${[...files].filter((p) => !LINE_1.test(p))}`);
    assert.equal(files.size, 44, 'every file of the line');

    // The first station comes 20 s into the ride: its name is said as the train arrives.
    await driveByTouch(page, { until: 'arrive', timeout: 120000 });
    const said = await waitFor('the arrival announcement', async () => {
      const s = await query(page, 'announcements');
      return s.said > 0 ? s : null;
    }, { timeout: 5000 });
    assert.match(said.last, /announcements\/line-1\/00-here\.ogg$/, 'the first station, on arrival');
    assert.equal(said.playing, 1, 'the clip is playing');

    // The offline copy holds the line once it was ridden.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.waitForFunction(async () => {
      const keys = await caches.keys();
      let n = 0;
      for (const k of keys) for (const r of await (await caches.open(k)).keys()) if (/\/announcements\/line-1\//.test(r.url)) ++n;
      return n >= 44;
    }, { timeout: 60000, polling: 500 });
    await server.close();
    serverUp = false;
    await page.reload({ waitUntil: 'load' });
    await waitForGame(page);
    const offline = await downloaded(page);
    assert.equal(offline.loaded, 44, 'every announcement of the line from the offline copy');
    assert.equal(offline.missing, 0);
    assert.deepEqual(unexpected(errors), [], 'console errors');
  } finally {
    await b.close();
    if (serverUp) await server.close();
    server = await startServer();  // for the next test
  }
});

test('a 404 for every announcement does not stop the ride', async () => {
  const b = await launch();
  try {
    let refused = 0;
    const { page, errors } = await openGame(b.browser, server.url + RIDE, {
      prepare: async (page) => {
        await page.setBypassServiceWorker(true);
        await page.setRequestInterception(true);
        page.on('request', (r) => {
          if (ANY_LINE.test(new URL(r.url()).pathname)) {
            ++refused;
            r.respond({ status: 404, contentType: 'text/plain', body: 'not found' });
          } else {
            r.continue();
          }
        });
      },
    });
    const a = await downloaded(page);
    assert.equal(a.missing, 44, 'every file was refused');
    assert.equal(a.loaded, 0);
    assert.equal(refused, 44, 'each file was asked for once');
    const { events } = await driveByTouch(page, { until: 'arrive', timeout: 120000 });
    assert.ok(events.some((e) => e.type === 'arrive'), 'the ride goes on to the first station');
    await sleep(500);
    assert.equal((await query(page, 'announcements')).said, 0, 'nothing to say, nothing said');
    assert.deepEqual(unexpected(errors), [], 'console errors');
  } finally {
    await b.close();
  }
});
