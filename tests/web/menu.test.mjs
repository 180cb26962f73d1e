// The web page draws what the desktop game draws: the menu and a ride render in chromium
// without a console error and match the desktop's screenshots (Xvfb, Mesa) within a small
// threshold. A miscompile of the page (seen once: filled circles drawn grey instead of
// black) or a missing feature of WebGL shows up here as a difference.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, startServer, openGame, frames, screenshot, repoRoot } from './browser.mjs';
import { decodePng, readPng, distinctColours, comparePictures } from './png.mjs';

const desktopGame = process.env.METRO_DESKTOP_GAME || join(repoRoot, 'build/release/app/metrocab');
const scratch = mkdtempSync(join(tmpdir(), 'metrocab-web-pictures-'));
let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server?.close();
  rmSync(scratch, { recursive: true, force: true });
});

function desktopPicture(name, args) {
  if (!existsSync(desktopGame))
    throw new Error(`${desktopGame} is missing: build the desktop game first (cmake --build --preset release)`);
  const out = join(scratch, `desktop-${name}.png`);
  execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', desktopGame, '--screenshot', out,
                            '--frames', '120', '--save', join(scratch, `save-${name}`), ...args],
               { stdio: ['ignore', 'ignore', 'inherit'], timeout: 120000 });
  return readPng(out);
}

const cases = [
  { name: 'menu', query: '', args: [] },
  { name: 'ride', query: '?line=1', args: ['--line', '1'] },
];

for (const c of cases) {
  test(`the ${c.name} looks as on the desktop`, async () => {
    const desktop = desktopPicture(c.name, c.args);
    const b = await launch({ width: 1280, height: 720 });
    try {
      const { page, errors } = await openGame(b.browser, server.url + 'metrocab.html' + c.query);
      await frames(page, 120);
      await page.evaluate(() => { document.getElementById('fullscreen').style.display = 'none'; });
      const bytes = await screenshot(page);
      const web = decodePng(bytes);
      writeFileSync(join(scratch, `web-${c.name}.png`), bytes);
      assert.ok(distinctColours(web) > 50, 'the page drew a picture');
      const diff = comparePictures(desktop, web, 24);
      assert.ok(diff.share < 0.004 && diff.mean < 2,
                `${(diff.share * 100).toFixed(2)}% of the pixels differ from the desktop's (mean ${diff.mean.toFixed(2)}); ` +
                `allowed 0.4% (mean 2); pictures in ${scratch}`);
      assert.deepEqual(errors, [], 'console errors');
    } finally {
      await b.close();
    }
  });
}
