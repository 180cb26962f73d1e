// Shared by the browser tests: the system's chromium through puppeteer-core, the page served
// on 127.0.0.1, waiting for the game, screenshots through the browser's protocol.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../../web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = resolve(here, '../..');
// The page the tests run: scripts/web-build.sh puts it here (METRO_WEB_PAGE_DIR overrides).
export const pageDir = resolve(process.env.METRO_WEB_PAGE_DIR || join(repoRoot, 'build/web-page/app'));

export function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      const path = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (path) return path;
    } catch {}
  }
  throw new Error('no chromium on PATH: run scripts/setup.sh --web');
}

export function checkPageBuilt() {
  for (const f of ['metrocab.html', 'metrocab.js', 'metrocab.wasm', 'metrocab.data'])
    if (!existsSync(join(pageDir, f)))
      throw new Error(`${join(pageDir, f)} is missing: build the page first (scripts/web-build.sh)`);
}

// A browser with a profile of its own; pass `profile` to reuse one (a restart).
export async function launch({ width = 1280, height = 720, ratio = 1, profile, mobile = false } = {}) {
  const userDataDir = profile || mkdtempSync(join(tmpdir(), 'metrocab-chromium-'));
  const args = [
    '--headless=new', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--no-default-browser-check', '--mute-audio',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
    `--window-size=${width},${height}`,
  ];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir,
    args,
    defaultViewport: { width, height, deviceScaleFactor: ratio, isMobile: mobile, hasTouch: mobile },
    protocolTimeout: 120000,
  });
  return {
    browser,
    userDataDir,
    async close({ keepProfile = false } = {}) {
      await browser.close();
      if (!keepProfile && !profile) rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

export async function startServer() {
  checkPageBuilt();
  return serve(pageDir, 0);
}

// Opens the page and waits until the game has drawn its first frame; every console error
// and page error is collected in `errors`. `prepare(page)` runs before the page loads, for
// listeners that must see its first requests.
export async function openGame(browser, url, { timeout = 60000, prepare } = {}) {
  const page = await browser.newPage();
  if (prepare) await prepare(page);
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url, { waitUntil: 'load', timeout });
  await waitForGame(page, timeout);
  return { page, errors };
}

export async function waitForGame(page, timeout = 60000) {
  try {
    await page.waitForFunction(() => window.metrocabState !== 'loading', { timeout, polling: 100 });
  } catch (e) {
    throw new Error(`the game did not start within ${timeout / 1000} s`);
  }
  const state = await page.evaluate(() => window.metrocabState);
  if (state !== 'running') {
    const why = await page.evaluate(() => document.getElementById('fatal').textContent);
    throw new Error(`the game failed to start: ${why}`);
  }
}

// Waits for `frames` animation frames of the page (the game draws in them).
export async function frames(page, count) {
  await page.evaluate(
    (n) => new Promise((done) => {
      const step = () => (--n <= 0 ? done() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }),
    count);
}

// The page's picture as PNG bytes, through the browser's protocol (a WebGL canvas read back
// with toDataURL after it was shown is blank).
export async function screenshot(page) {
  return page.screenshot({ type: 'png', captureBeyondViewport: false });
}

// Asks the page's test probe (behind ?events) and turns screen pixels from the bottom-left
// into the page's CSS pixels from the top-left, where touches and clicks land.
export async function query(page, what) {
  return page.evaluate((w) => {
    const answer = JSON.parse(Module.ccall('metrocab_query', 'string', ['string'], [w]));
    if (!answer || !answer.screen) return answer;
    const c = document.getElementById('canvas');
    const sx = c.clientWidth / answer.screen[0], sy = c.clientHeight / answer.screen[1];
    const fix = (o) => {
      if (o && typeof o.x === 'number' && typeof o.y === 'number') {
        o.x *= sx;
        o.y = (answer.screen[1] - o.y) * sy;
        if (typeof o.w === 'number') { o.w *= sx; o.h *= sy; }
      }
    };
    fix(answer);
    for (const k of Object.keys(answer)) if (answer[k] && typeof answer[k] === 'object') fix(answer[k]);
    return answer;
  }, what);
}

export async function waitFor(what, check, { timeout = 30000, every = 100 } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await check();
    if (last) return last;
    await new Promise((r) => setTimeout(r, every));
  }
  throw new Error(`timed out after ${timeout / 1000} s waiting for ${what}`);
}

// Fingers on the touchscreen through the browser's protocol (CDP touch events): each finger
// has an id, and every event lists all fingers down, as a real touchscreen reports them.
export class Fingers {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = new Map();
  }
  static async on(page) {
    return new Fingers(await page.createCDPSession());
  }
  async send(type) {
    const touchPoints = [...this.down.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  async press(id, x, y) {
    this.down.set(id, { x, y });
    await this.send('touchStart');
  }
  async move(id, x, y) {
    this.down.set(id, { x, y });
    await this.send('touchMove');
  }
  async lift(id) {
    const p = this.down.get(id);
    this.down.delete(id);
    // The browser ends the fingers missing from the next event: a move of those still
    // down lifts just this one; an end with no fingers lifts the last.
    if (this.down.size > 0) await this.send('touchMove');
    else await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    return p;
  }
  async tap(x, y, id = 9) {
    await this.press(id, x, y);
    await new Promise((r) => setTimeout(r, 60));
    await this.lift(id);
  }
}
