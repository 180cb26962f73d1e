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
// and page error is collected in `errors`.
export async function openGame(browser, url, { timeout = 60000 } = {}) {
  const page = await browser.newPage();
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
