// Frames per second of the game in play at 640 x 480: the browser build in headless Chromium
// (SwiftShader's WebGL 2) beside the desktop build under the display in DISPLAY, read from the
// title each shows once a second (the page's title carries the window's). Run by scripts/bench-web,
// which pins both to the same cores.
//   node bench/web_fps.js SITE GAME   (GAME: build/bin/ironflag)
'use strict';

const {spawn, spawnSync} = require('node:child_process');
const path = require('node:path');
const support = require(path.join(__dirname, '../tests/web/support.js'));

const SAMPLES = Number(process.env.IRONFLAG_BENCH_SECONDS || 10);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const fpsOf = (title) => {
  const match = /(\d+) fps/.exec(title || '');
  return match ? Number(match[1]) : null;
};

function summary(values) {
  const sorted = values.filter((v) => v !== null).sort((a, b) => a - b);
  if (sorted.length === 0) return 'no reading';
  const median = sorted[Math.floor(sorted.length / 2)];
  return `median ${median}, ${sorted[0]}-${sorted[sorted.length - 1]} (${sorted.length} s)`;
}

async function sampleTitles(readTitle) {
  const values = [];
  for (let i = 0; i < SAMPLES; ++i) {
    await sleep(1000);
    values.push(fpsOf(await readTitle()));
  }
  return values;
}

async function browserFigures(site) {
  const {server, origin} = await support.startServer(site, new Map());
  const browser = await support.launchBrowser();
  try {
    const page = await browser.newPage({viewport: {width: 800, height: 640}});
    const console = support.collectConsole(page);
    await page.goto(origin + '/');
    await console.waitFor(/^UISet: Creating$/, 60000);
    await sleep(2000);
    const menu = await sampleTitles(() => page.title());
    const box = await page.locator('#canvas').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + (box.height * 272) / 480);
    await sleep(3000);
    const play = await sampleTitles(() => page.title());
    return {menu, play};
  } finally {
    await browser.close();
    server.closeAllConnections();
    server.close();
  }
}

function xdotool(...args) {
  return spawnSync('xdotool', args, {encoding: 'utf8'}).stdout.trim();
}

async function desktopFigures(game) {
  const child = spawn(game, ['--no-settings'], {stdio: 'ignore', cwd: path.dirname(game)});
  try {
    let window = '';
    for (let i = 0; i < 100 && !window; ++i) {
      await sleep(100);
      window = xdotool('search', '--onlyvisible', '--pid', String(child.pid)).split('\n')[0];
    }
    if (!window) throw new Error('the desktop game showed no window');
    await sleep(2000);
    const menu = await sampleTitles(() => xdotool('getwindowname', window));
    xdotool('mousemove', '--window', window, '320', '272', 'click', '1');
    await sleep(3000);
    const play = await sampleTitles(() => xdotool('getwindowname', window));
    return {menu, play};
  } finally {
    child.kill('SIGTERM');
  }
}

(async () => {
  const [site, game] = process.argv.slice(2).map((arg) => path.resolve(arg));
  if (!site || !game) {
    console.error('usage: node bench/web_fps.js SITE GAME');
    process.exit(2);
  }
  const desktop = await desktopFigures(game);
  const web = await browserFigures(site);
  console.log(`fps at 640 x 480, ${SAMPLES} one-second readings each`);
  console.log(`  desktop  menu: ${summary(desktop.menu)}; play: ${summary(desktop.play)}`);
  console.log(`  browser  menu: ${summary(web.menu)}; play: ${summary(web.play)}`);
})().catch((error) => {
  console.error(String(error));
  process.exit(1);
});
