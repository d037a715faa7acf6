// The browser build's figures, in one run, as ratios against the native build measured here:
//   node figures.mjs SITE NATIVE_RELEASE_FORTUNE_RUN [--runs 3]
// 1. download size: the site's files gzipped (target under 6 MB);
// 2. time from navigation to the first drawn menu frame in headless Chromium (target under 2 s);
// 3. simulation speed: the page's autopilot over 3 levels without drawing against native
//    `autoplay --levels 3` (medians of the runs; target at most 2x native time);
// 4. frame time of level 1: the page's frame (simulation, drawing, a pixel read back) on SwiftShader
//    against the window's (simulation + render, glFinish) on Mesa llvmpipe under Xvfb, replaying
//    the page's own recording (medians).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { startServer } from './serve.mjs';
import { openBrowser, openPage } from './page_test.mjs';

const [site, native] = process.argv.slice(2);
const runsAt = process.argv.indexOf('--runs');
const runs = runsAt > 0 ? Number(process.argv[runsAt + 1]) : 3;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const temp = () => fs.mkdtempSync(path.join(os.tmpdir(), 'fortune-run-figures-'));
const until = async (lines, prefix, seconds) => {
  for (let t = 0; t < seconds * 10 && !lines.some((l) => l.startsWith(prefix)); ++t) await new Promise((s) => setTimeout(s, 100));
  return lines.find((l) => l.startsWith(prefix));
};

let gzip = 0, raw = 0;
for (const f of fs.readdirSync(site)) {
  const body = fs.readFileSync(path.join(site, f));
  raw += body.length;
  gzip += zlib.gzipSync(body, { level: 9 }).length;
}
console.log(`download: ${(gzip / 1e6).toFixed(2)} MB gzipped (${(raw / 1e6).toFixed(2)} MB raw); target < 6 MB`);

const { server, url } = await startServer(site);
const firstFrames = [], pageSim = [];
let pageFrame = NaN, recording = '';
for (let r = 0; r < runs; ++r) {
  const { browser } = await openBrowser();
  try {
    const lines = [];
    const page = await openPage(browser, url, lines);
    firstFrames.push(await page.evaluate(() => Module.frFirstFrameAt));
    await page.goto(url + '?autopilot=1&seed=42&levels=3&render=0');
    pageSim.push(Number((await until(lines, 'Page finished', 120)).match(/in ([\d.]+) s$/)[1]));
    if (r > 0) continue;
    // A level drawn: each frame timed from the main loop's start to the GPU having finished it.
    const drawn = await browser.newPage();
    await drawn.setViewport({ width: 540, height: 960, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
    const drawnLines = [];
    drawn.on('console', (m) => drawnLines.push(m.text()));
    await drawn.evaluateOnNewDocument(() => {
      window.Module = { frTimes: [] };
      Module.preMainLoop = () => { Module.frStart = performance.now(); };
      Module.postMainLoop = () => {
        // Chrome's finish() does not wait; reading a pixel back does, for the whole frame.
        const gl = Module.canvas && Module.canvas.getContext('webgl2');
        if (gl) gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
        Module.frTimes.push(performance.now() - Module.frStart);
      };
    });
    await drawn.goto(url + '?autopilot=1&seed=42&levels=1&record=1');
    await until(drawnLines, 'Page finished', 300);
    pageFrame = median((await drawn.evaluate(() => Module.frTimes)).slice(60));
    recording = await drawn.evaluate(() => FS.readFile('/tmp/recording.txt', { encoding: 'utf8' }));
  } finally {
    await browser.close();
  }
}
server.close();
console.log(`first menu frame: ${median(firstFrames).toFixed(0)} ms after navigation (median of ${runs}); target < 2000 ms`);

const nativeSim = [];
for (let r = 0; r < runs; ++r) {
  const data = temp();
  const start = process.hrtime.bigint();
  execFileSync(native, ['autoplay', '--levels', '3', '--seed', '42', '--quiet', '--data-dir', data]);
  nativeSim.push(Number(process.hrtime.bigint() - start) / 1e9);
  fs.rmSync(data, { recursive: true, force: true });
}
console.log(`simulation, 3 levels: page ${median(pageSim).toFixed(3)} s, native ${median(nativeSim).toFixed(3)} s: ` +
            `${(median(pageSim) / median(nativeSim)).toFixed(2)}x native time; target at most 2x`);

// The window replays the page's recording and logs its medians to the data folder's log.
const data = temp();
const script = path.join(data, 'page.txt');
fs.writeFileSync(script, recording);
try {
  execFileSync('xvfb-run', ['-a', native, 'play', '--input', script, '--data-dir', data, '--frames', '2400'],
               { stdio: 'ignore', env: { ...process.env, ALSOFT_DRIVERS: 'null' } });
} catch (error) {
  console.error(`the native window could not run: ${error.message}`);
}
const log = fs.existsSync(path.join(data, 'fortune-run.log')) ? fs.readFileSync(path.join(data, 'fortune-run.log'), 'utf8') : '';
const m = log.match(/simulation ([\d.]+) ms, render ([\d.]+) ms/);
const nativeFrame = m ? Number(m[1]) + Number(m[2]) : NaN;
fs.rmSync(data, { recursive: true, force: true });
console.log(`frame of level 1 at 540x960: page on SwiftShader ${pageFrame.toFixed(2)} ms, native window on llvmpipe ` +
            `${nativeFrame.toFixed(2)} ms (medians): ${(pageFrame / nativeFrame).toFixed(2)}x`);
