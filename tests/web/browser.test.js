// The game in a real browser: the system Chromium (SwiftShader's WebGL 2), driven by Playwright
// against the site on 127.0.0.1. The page plays (menu, Start, keys, pause, sound, a setting kept
// across a reload), and the replay page gives the desktop runner's hashes for the same scripts.
//
//   IRONFLAG_SITE    the built site (build-web/site)
//   IRONFLAG_REPLAY  the desktop ironflag-replay (build/bin/ironflag-replay), run under DISPLAY
//                    (or xvfb-run when there is none)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {after, before, describe, it} = require('node:test');
const support = require('./support.js');

const SITE = process.env.IRONFLAG_SITE;
const REPLAY = process.env.IRONFLAG_REPLAY;
const ROOT = path.resolve(__dirname, '../..');
const WHOLE_GAME = path.join(ROOT, 'tests/web/whole_game.replay');
const LIVE_DEMO = path.join(ROOT, 'tests/replay/live_play.demo');
const VIEWPORT = {width: 800, height: 640};

const extraFiles = new Map();
let server, origin, browser;

before(async () => {
  assert.ok(SITE && fs.existsSync(path.join(SITE, 'index.html')), 'IRONFLAG_SITE: the built site');
  ({server, origin} = await support.startServer(SITE, extraFiles));
  browser = await support.launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) {
    server.closeAllConnections();
    server.close();
  }
});

// ---------------------------------------------------------------------------------------------
// The game page
// ---------------------------------------------------------------------------------------------
// Colours on the canvas: the menu's grey background (its red swings with the clear colour's
// pulse), the player's yellow tank, a bullet.
const isMenuGrey = (r, g, b) => g > 110 && g < 180 && Math.abs(g - b) < 20 && Math.abs(r - g) < 40;
const isYellow = (r, g, b) => r > 180 && g > 140 && b < 90;
const isWhite = (r, g, b) => r > 215 && g > 215 && b > 215;
const FIELD = [0.05, 0.08, 0.88, 1.0];  // the play field, without the reserve tanks at the right
const START_ROWS = [0.05, 0.85, 0.88, 1.0];  // the bottom rows, where the player starts
const WHOLE = [0, 0, 1, 1];

async function openGame(context) {
  const page = await context.newPage();
  const console = support.collectConsole(page);
  await page.goto(origin + '/');
  // The toolkit's last start-up line: the menus exist.
  await console.waitFor(/^UISet: Creating$/, 60000);
  await page.waitForTimeout(1500);
  return {page, console};
}

// A point of the canvas in the game's own pixels (y from the top) as page coordinates.
async function canvasPoint(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  const size = await page.locator('#canvas').evaluate((c) => [c.width, c.height]);
  return [box.x + (x * box.width) / size[0], box.y + (y * box.height) / size[1]];
}

async function startLevel(page) {
  const [x, y] = await canvasPoint(page, 320, 272);  // the Start button
  await page.mouse.click(x, y);
  await page.waitForTimeout(2600);  // the opening curtains
}

// Screenshots of the canvas until one passes test (or the time is up); the last one.
async function waitForCanvas(page, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let image = await support.canvasPixels(page);
  while (!test(image) && Date.now() < end) {
    await page.waitForTimeout(100);
    image = await support.canvasPixels(page);
  }
  return image;
}

async function outputLevel(page) {
  return page.evaluate(() => window.__outputLevel());
}

async function waitForLevel(page, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let level = await outputLevel(page);
  while (!test(level) && Date.now() < end) {
    await page.waitForTimeout(100);
    level = await outputLevel(page);
  }
  return level;
}

describe('the game page', () => {
  let context;
  before(async () => {
    context = await browser.newContext({viewport: VIEWPORT});
    await context.addInitScript(support.AUDIO_TAP);
  });
  after(async () => context && context.close());

  it('shows the menu, plays on Start, steers, fires and pauses', async () => {
    const {page, console} = await openGame(context);
    try {
      assert.match(await page.title(), /^Ironflag — /, 'the page title: the name, then the window title');
      const menu = await support.canvasPixels(page);
      assert.equal(menu.gameWidth, 640);
      assert.equal(menu.gameHeight, 480);
      const menuGrey = support.countPixels(menu, WHOLE, isMenuGrey);
      assert.ok(menuGrey.count > 0.3 * menu.width * menu.height, `menu background: ${menuGrey.count}`);

      await startLevel(page);
      // The player's tank, at the bottom of the field once the curtains have opened.
      const playing = await waitForCanvas(page, (image) => {
        return support.countPixels(image, START_ROWS, isYellow).count > 50;
      }, 5000);
      const tank = support.countPixels(playing, START_ROWS, isYellow);
      assert.ok(tank.count > 50, `the player's tank on the field: ${tank.count} pixels`);
      const column = [tank.x - 0.04, 0.08, tank.x + 0.04, 1.0];  // where it can drive straight up
      assert.ok(support.countPixels(playing, WHOLE, isMenuGrey).count < menuGrey.count / 4,
                'the menu background is gone');

      await page.keyboard.down('ArrowUp');
      await page.waitForTimeout(700);
      await page.keyboard.up('ArrowUp');
      await page.waitForTimeout(100);
      const moved = support.countPixels(await support.canvasPixels(page), column, isYellow);
      assert.ok(moved.y < tank.y - 0.05, `the tank drove up: from ${tank.y} to ${moved.y}`);

      // A shot: a white bullet in the tank's column, above it.
      let bullet = 0;
      for (let attempt = 0; attempt < 5 && bullet === 0; ++attempt) {
        await page.keyboard.down('Space');
        await page.waitForTimeout(60);
        const shot = await support.canvasPixels(page);
        await page.keyboard.up('Space');
        bullet = support.countPixels(shot, [moved.x - 0.03, 0.1, moved.x + 0.03, moved.y - 0.03],
                                     isWhite).count;
        await page.waitForTimeout(400);
      }
      assert.ok(bullet > 0, 'a bullet left the tank');

      await page.keyboard.press('Escape');
      const paused = await waitForCanvas(page, (image) => {
        return support.countPixels(image, FIELD, isYellow).count === 0;
      }, 3000);
      assert.equal(support.countPixels(paused, FIELD, isYellow).count, 0, 'the field is hidden');
      assert.ok(support.countPixels(paused, WHOLE, isMenuGrey).count > 0.2 * paused.width * paused.height,
                'the pause panel over the menu background');
      await page.keyboard.press('Escape');
      const back = await waitForCanvas(page, (image) => {
        return support.countPixels(image, FIELD, isYellow).count > 50;
      }, 3000);
      assert.ok(support.countPixels(back, FIELD, isYellow).count > 50, 'Escape again: back to play');
      assert.deepEqual(console.lines.filter((line) => line.type === 'pageerror'), []);
    } finally {
      await page.close();
    }
  });

  it('switches full screen on and off with F11, and gets its own size back', async () => {
    const {page} = await openGame(context);
    try {
      const pressF11 = async () => {
        // Held as a player holds a key: the request runs in the handler of the next input event.
        await page.keyboard.down('F11');
        await page.waitForTimeout(150);
        await page.keyboard.up('F11');
        await page.waitForTimeout(800);
      };
      await pressF11();
      assert.equal(await page.evaluate(() => document.fullscreenElement?.id), 'canvas');
      assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [VIEWPORT.width,
                                                                                  VIEWPORT.height]);
      await pressF11();
      assert.equal(await page.evaluate(() => document.fullscreenElement), null);
      assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [640, 480]);
    } finally {
      await page.close();
    }
  });

  it('plays sound after the first click, and M mutes it at the output', async () => {
    const {page} = await openGame(context);
    try {
    assert.equal(await outputLevel(page), 0, 'silent before any input');
    await startLevel(page);
    const playing = await waitForLevel(page, (level) => level > 0.003, 5000);
    assert.ok(playing > 0.003, `music at the output: RMS ${playing}`);
    await page.keyboard.press('m');
    const muted = await waitForLevel(page, (level) => level < 0.0005, 3000);
    assert.ok(muted < 0.0005, `muted: RMS ${muted}`);
    await page.keyboard.press('m');
    const back = await waitForLevel(page, (level) => level > 0.003, 3000);
    assert.ok(back > 0.003, `unmuted: RMS ${back}`);
    } finally {
      await page.close();
    }
  });

  it('keeps a setting across a reload (IndexedDB)', async () => {
    const {page} = await openGame(context);
    try {
    for (let i = 0; i < 3; ++i) {
      await page.keyboard.press('Minus');
      await page.waitForTimeout(150);
    }
    await page.waitForTimeout(2500);  // the page writes the storage back once a second
    await page.reload();
    await support.collectConsole(page).waitFor(/^UISet: Creating$/, 60000);
    const settings = await page.evaluate(() => FS.readFile('/persist/ironflag/settings.ini',
                                                           {encoding: 'utf8'}));
    assert.match(settings, /^volume = 7$/m);
    } finally {
      await page.close();
    }
  });
});

// A mock of the Gamepad API (no controller can be plugged in here): one standard-mapping pad
// whose buttons the test presses.
const MOCK_GAMEPAD = `(() => {
  const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
  const pad = {id: 'Mock pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
               timestamp: 1, axes: [0, 0, 0, 0], buttons};
  navigator.getGamepads = () => [pad, null, null, null];
  window.__connectPad = () => {
    const event = new Event('gamepadconnected');
    event.gamepad = pad;
    window.dispatchEvent(event);
  };
  window.__padButton = (index, down) => {
    buttons[index] = {pressed: down, touched: down, value: down ? 1 : 0};
    pad.timestamp += 1;
  };
})();`;

describe('a controller', () => {
  it('presses Start on the menu with its A button (Gamepad API)', async () => {
    const context = await browser.newContext({viewport: VIEWPORT});
    await context.addInitScript(MOCK_GAMEPAD);
    try {
      const {page} = await openGame(context);
      await page.evaluate(() => window.__connectPad());
      await page.waitForTimeout(300);
      await page.evaluate(() => window.__padButton(0, true));
      await page.waitForTimeout(200);
      await page.evaluate(() => window.__padButton(0, false));
      const playing = await waitForCanvas(page, (image) => {
        return support.countPixels(image, START_ROWS, isYellow).count > 50;
      }, 6000);
      assert.ok(support.countPixels(playing, START_ROWS, isYellow).count > 50, 'the level started');
    } finally {
      await context.close();
    }
  });
});

// ---------------------------------------------------------------------------------------------
// The player's levels, the site's size, a browser without WebGL 2
// ---------------------------------------------------------------------------------------------
describe('the site', () => {
  it('plays a level the player opens, and names what is wrong with one it cannot', async () => {
    const context = await browser.newContext({viewport: VIEWPORT});
    try {
      const {page} = await openGame(context);
      // One of the game's own levels, as a file of the player's.
      const level = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/media/level1.bmp'))));
      await page.locator('#level-file').setInputFiles({name: 'my level.bmp', mimeType: 'image/bmp',
                                                       buffer: level});
      await page.waitForURL(/\?level=my_level\.bmp$/, {timeout: 20000});
      const console = support.collectConsole(page);
      await console.waitFor(/^UISet: Creating$/, 60000);
      assert.ok(await page.locator('#own-levels').isVisible(), 'a way back to the game\'s levels');
      assert.ok(await page.locator('#message').isHidden(), await page.locator('#message').innerText());

      await page.locator('#level-file').setInputFiles({name: 'notes.bmp', mimeType: 'image/bmp',
                                                       buffer: Buffer.from('not a picture')});
      await page.waitForURL(/\?level=notes\.bmp$/, {timeout: 20000});
      await page.locator('#message').waitFor({state: 'visible', timeout: 60000});
      assert.match(await page.locator('#message').innerText(), /notes\.bmp/);
    } finally {
      await context.close();
    }
  });

  it('downloads at most 2 MB compressed', () => {
    const zlib = require('node:zlib');
    let total = 0;
    for (const name of fs.readdirSync(SITE)) {
      total += zlib.gzipSync(fs.readFileSync(path.join(SITE, name)), {level: 9}).length;
    }
    assert.ok(total <= 2 * 1024 * 1024, `${total} bytes compressed`);
  });

  it('says so when the browser has no WebGL 2', async () => {
    const plain = await support.launchBrowser(['--disable-webgl2']);
    try {
      const page = await plain.newPage();
      await page.goto(origin + '/');
      await page.locator('#message').waitFor({state: 'visible', timeout: 20000});
      assert.match(await page.locator('#message').innerText(), /needs WebGL 2/);
    } finally {
      await plain.close();
    }
  });
});

// ---------------------------------------------------------------------------------------------
// The replay page: the same scripts, the same hashes
// ---------------------------------------------------------------------------------------------
// Runs a script on the replay page; its console lines (the runner's own) and the exit status.
async function replayInBrowser(name, file, timeoutMs) {
  extraFiles.set(name, file);
  const context = await browser.newContext({viewport: VIEWPORT});
  const page = await context.newPage();
  const console = support.collectConsole(page);
  await page.goto(`${origin}/replay.html?script=tests/${encodeURIComponent(name)}`);
  const exit = await console.waitFor(/^exit \d+$/, timeoutMs);
  await context.close();
  const own = console.lines.filter((line) => line.type === 'log' || line.type === 'error')
                  .filter((line) => !/^Failed to load resource|WARNING: using emscripten/.test(line.text));
  return {status: Number(exit.slice(5)), lines: own.map((line) => line.text)};
}

describe('the replay page', () => {
  it('gives the desktop runner\'s hashes for a whole game, and its lines', async () => {
    assert.ok(REPLAY && fs.existsSync(REPLAY), 'IRONFLAG_REPLAY: the desktop ironflag-replay');
    const folder = support.tempFolder('whole-game');
    const desktop = support.runDesktopReplay(REPLAY, WHOLE_GAME, folder);
    assert.equal(desktop.status, 0, desktop.stderr);
    // Every dump of the desktop run becomes a check of its hash.
    const checked = fs.readFileSync(WHOLE_GAME, 'utf8').replace(/^dump (\S+)$/gm, (line, file) => {
      return 'checkhash ' + JSON.parse(fs.readFileSync(path.join(folder, file), 'utf8')).hash;
    });
    assert.equal((checked.match(/^checkhash /gm) || []).length, 9);
    fs.writeFileSync(path.join(folder, 'checked.replay'), checked);
    const browserRun = await replayInBrowser('whole-game.replay', path.join(folder, 'checked.replay'),
                                             240000);
    assert.equal(browserRun.status, 0, browserRun.lines.join('\n'));
    const desktopLines = desktop.stdout.split('\n');
    if (desktopLines[desktopLines.length - 1] === '') desktopLines.pop();
    assert.deepEqual(browserRun.lines.slice(0, -1), desktopLines, 'the runner\'s lines');
    fs.rmSync(folder, {recursive: true, force: true});
  });

  it('checks a desktop demo hash by hash, and names the pass where one differs', async () => {
    assert.ok(REPLAY && fs.existsSync(REPLAY), 'IRONFLAG_REPLAY: the desktop ironflag-replay');
    const desktopFolder = support.tempFolder('demo-desktop');
    const desktop = support.runDesktopReplay(REPLAY, LIVE_DEMO, desktopFolder);
    fs.rmSync(desktopFolder, {recursive: true, force: true});
    assert.equal(desktop.status, 0, desktop.stderr);
    const good = await replayInBrowser('live_play.demo', LIVE_DEMO, 180000);
    assert.equal(good.status, 0, good.lines.join('\n'));

    // The same demo with its first check changed stops there, as on the desktop.
    const folder = support.tempFolder('demo');
    const text = fs.readFileSync(LIVE_DEMO, 'utf8');
    const tampered = text.replace(/^checkhash ([0-9a-f]+)$/m, (line, hash) => {
      return 'checkhash ' + (hash[0] === '0' ? '1' : '0') + hash.slice(1);
    });
    fs.writeFileSync(path.join(folder, 'tampered.demo'), tampered);
    const bad = await replayInBrowser('tampered.demo', path.join(folder, 'tampered.demo'), 120000);
    assert.equal(bad.status, 1);
    assert.ok(bad.lines.some((line) => /^demo diverges at pass \d+ \(\d+ s\)$/.test(line)),
              bad.lines.join('\n'));
    fs.rmSync(folder, {recursive: true, force: true});
  });

  it('refuses a malformed script with the line that is wrong, status 2', async () => {
    const folder = support.tempFolder('malformed');
    fs.writeFileSync(path.join(folder, 'bad.replay'), 'pass 1\nfly 3\n');
    const run = await replayInBrowser('bad.replay', path.join(folder, 'bad.replay'), 60000);
    assert.equal(run.status, 2);
    assert.ok(run.lines.some((line) => /bad\.replay:2: /.test(line)), run.lines.join('\n'));
    fs.rmSync(folder, {recursive: true, force: true});
  });
});
