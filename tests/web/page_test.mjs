// The browser build's tests, in Debian's headless Chromium (software WebGL2 through SwiftShader)
// driven over the DevTools protocol by puppeteer-core, at 540 x 960 with touch:
//   node page_test.mjs SITE CASE [NATIVE_FORTUNE_RUN GOLDEN_FOLDER]
// CASE is one of:
//   touch    the menu matches the native golden image; a tap on Play starts the run, a touch
//            drag steers the runner; a hidden page stands still and goes on without a jump
//   levels   the page's autopilot finishes level 1 with the native autoplay's level line; its
//            recording replays natively to the same line; a reload finds the progress kept
// Exit 0 when every check holds; each failed check is a line on stderr.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { startServer } from './serve.mjs';

const [site, testCase, native, golden] = process.argv.slice(2);
const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function openBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fortune-run-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                                           userDataDir: profile, args });
  return { browser, profile };
}

export async function openPage(browser, url, lines) {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  await page.goto(url);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.frFirstFrameAt, { timeout: 60000 });
  return page;
}

export const state = (page) => page.evaluate(() => JSON.parse(UTF8ToString(Module.ccall('fr_page_state', 'number', [], []))));

async function waitFor(page, predicate, what, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await state(page);
    if (predicate(s)) return s;
    if (Date.now() > end) throw new Error(`${what} did not happen within ${timeout / 1000} s: ${JSON.stringify(s)}`);
    await sleep(100);
  }
}

// The mean difference per channel (0-255) between the page's screenshot, scaled to the golden
// image's size, and the golden image, worked out in the page.
async function differenceFromGolden(page, shotPng, goldenPng) {
  return page.evaluate(async (shot, gold) => {
    const load = (b64) => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = reject;
      img.src = 'data:image/png;base64,' + b64;
    });
    const [a, b] = [await load(shot), await load(gold)];
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = b.width;
      c.height = b.height;
      const g = c.getContext('2d');
      g.imageSmoothingQuality = 'high';
      g.drawImage(img, 0, 0, b.width, b.height);
      return g.getImageData(0, 0, b.width, b.height).data;
    };
    const pa = pixels(a), pb = pixels(b);
    let sum = 0;
    for (let i = 0; i < pa.length; i += 4) for (let k = 0; k < 3; ++k) sum += Math.abs(pa[i + k] - pb[i + k]);
    return sum / (b.width * b.height * 3);
  }, shotPng.toString('base64'), goldenPng.toString('base64'));
}

async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function touchCase(url) {
  const { browser } = await openBrowser();
  const lines = [];
  try {
    const page = await openPage(browser, url, lines);
    await waitFor(page, (s) => s.menu && s.time >= 0.5, 'the menu');
    const difference = await differenceFromGolden(page, await page.screenshot({ type: 'png' }),
                                                  fs.readFileSync(path.join(golden, 'menu.png')));
    check(difference < 10, `the menu matches the native golden image (mean difference ${difference.toFixed(2)} of 255)`);

    const menu = await state(page);
    // Game pixels have their origin bottom-left; the page's top-left.
    await page.touchscreen.tap(menu.play[0], 960 - menu.play[1]);
    const run = await waitFor(page, (s) => s.hud, 'the run after a tap on Play');
    check(run.hud && !run.menu, 'a tap on Play starts the run');
    await page.touchscreen.touchStart(270, 700);
    for (let x = 270; x <= 470; x += 20) {
      await page.touchscreen.touchMove(x, 700);
      await sleep(30);
    }
    await sleep(300);
    const steered = await state(page);
    await page.touchscreen.touchEnd();
    check(Math.abs(steered.runnerX - run.runnerX) > 0.2, `a touch drag steers the runner (x ${run.runnerX.toFixed(2)} -> ${steered.runnerX.toFixed(2)})`);

    await setHidden(page, true);
    const hidden = await state(page);
    await sleep(1000);
    const stillHidden = await state(page);
    check(stillHidden.time === hidden.time, `the hidden page stands still (game time ${hidden.time.toFixed(3)} -> ${stillHidden.time.toFixed(3)})`);
    await setHidden(page, false);
    await sleep(500);
    const shown = await state(page);
    check(shown.time > stillHidden.time && shown.time - stillHidden.time < 0.9,
          `shown again it goes on without a jump (+${(shown.time - stillHidden.time).toFixed(3)} s in 0.5 s)`);
  } finally {
    await browser.close();
  }
  return lines;
}

function nativeLine(args) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'fortune-run-native-'));
  try {
    const out = execFileSync(native, ['autoplay', ...args, '--data-dir', data, '--quiet'], { encoding: 'utf8' });
    return out.split('\n').find((l) => l.startsWith('level 1 '));
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
}

async function levelsCase(url) {
  const { browser } = await openBrowser();
  const lines = [];
  try {
    const page = await openPage(browser, url + '?autopilot=1&seed=42&levels=1&record=1&render=0', lines);
    await waitFor(page, () => lines.some((l) => l.startsWith('Page finished')), 'the end of level 1', 120000);
    const pageLine = lines.find((l) => l.startsWith('level 1 '));
    const expected = nativeLine(['--levels', '1', '--seed', '42']);
    check(pageLine === expected, `the page's level line equals the native one\n     page:   ${pageLine}\n     native: ${expected}`);

    const recording = await page.evaluate(() => FS.readFile('/tmp/recording.txt', { encoding: 'utf8' }));
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'fortune-run-rec-')), 'page.txt');
    fs.writeFileSync(file, recording);
    const replayed = nativeLine(['--levels', '1', '--input', file]);
    check(replayed === expected, `the page's recording replays natively to the same line\n     replay: ${replayed}`);

    // The progress reaches the browser's storage, and a reload finds it.
    await page.waitForFunction(() => (Module.frSynced || 0) > 0, { timeout: 10000 });
    const before = await state(page);
    await page.goto(url);
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.frFirstFrameAt, { timeout: 60000 });
    const after = await waitFor(page, (s) => s.menu, 'the menu after a reload');
    check(after.level === 2, `the reloaded page shows level ${after.level} on the menu (2 expected)`);
    for (const key of ['WholeFortuneNumber', 'FortuneNumberSentence', 'CurrentFillBarProgress', 'TotalFinishedScenes'])
      check(after.prefs[key] === before.prefs[key], `the reload keeps ${key} (${before.prefs[key]} -> ${after.prefs[key]})`);
  } finally {
    await browser.close();
  }
  return lines;
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
  const { server, url } = await startServer(site);
  let lines = [];
  try {
    if (testCase === 'touch') lines = await touchCase(url);
    else if (testCase === 'levels') lines = await levelsCase(url);
    else throw new Error(`unknown case ${testCase} (touch or levels)`);
  } catch (error) {
    failures.push(String(error.message || error));
    console.error(error);
  } finally {
    server.close();
  }
  if (failures.length) {
    console.error(`${failures.length} check(s) failed; the page said:\n` + lines.slice(-30).join('\n'));
    process.exit(1);
  }
}
