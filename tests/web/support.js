// What the browser tests share: a static server on 127.0.0.1 for the site and the test's own
// files, the system Chromium through playwright-core, a small PNG reader for screenshots, the
// desktop replay runner, and a tap on the page's audio output.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const {spawnSync} = require('node:child_process');
const {chromium} = require('playwright-core');

const CHROMIUM = process.env.IRONFLAG_CHROMIUM || '/usr/lib/chromium/chromium';
const CHROMIUM_ARGS = [
  '--headless', '--disable-gpu', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-extensions',
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
];

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
};

// Serves the site at / and extra files (name -> absolute path) at /tests/NAME.
function startServer(siteDir, extra) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = null;
    if (url.pathname.startsWith('/tests/')) {
      file = extra.get(decodeURIComponent(url.pathname.slice('/tests/'.length))) || null;
    } else {
      const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
      if (!name.includes('..')) file = path.join(siteDir, name);
    }
    if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'text/plain'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      server, origin: `http://127.0.0.1:${server.address().port}`,
    }));
  });
}

async function launchBrowser(extraArgs = []) {
  // Playwright adds --no-sandbox itself when it runs as root.
  return chromium.launch({executablePath: CHROMIUM, args: [...CHROMIUM_ARGS, ...extraArgs],
                          chromiumSandbox: false});
}

// The page's console lines, with a way to wait for one that matches.
function collectConsole(page) {
  const lines = [];
  const waiters = [];
  page.on('console', (message) => {
    const text = message.text();
    lines.push({type: message.type(), text});
    for (const waiter of waiters.slice()) {
      if (waiter.pattern.test(text)) {
        waiters.splice(waiters.indexOf(waiter), 1);
        waiter.resolve(text);
      }
    }
  });
  page.on('pageerror', (error) => lines.push({type: 'pageerror', text: String(error)}));
  return {
    lines,
    waitFor(pattern, timeoutMs) {
      const seen = lines.find((line) => pattern.test(line.text));
      if (seen) return Promise.resolve(seen.text);
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => {
          waiters.splice(waiters.indexOf(waiter), 1);
          reject(new Error(`no console line ${pattern} within ${timeoutMs} ms; ` +
                           `last lines: ${JSON.stringify(lines.slice(-5))}`));
        }, timeoutMs);
        const waiter = {pattern, resolve: (text) => {
          clearTimeout(timer);
          resolve(text);
        }};
        waiters.push(waiter);
      });
    },
  };
}

// A decoded 8-bit RGB or RGBA PNG, non-interlaced (what Chromium's screenshots are).
function readPng(buffer) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit non-interlaced PNGs');
      channels = {2: 3, 6: 4}[body[9]];
      if (!channels) throw new Error('only RGB and RGBA PNGs');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 3);
  const previous = Buffer.alloc(stride);
  const line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const source = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0;
      const b = previous[x];
      const c = x >= channels ? previous[x - channels] : 0;
      let value = source[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = value & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      line.copy(pixels, (y * width + x) * 3, x * channels, x * channels + 3);
    }
    line.copy(previous);
  }
  return {width, height, pixels};
}

// The canvas as the player sees it, scaled back to the game's own pixels by the screenshot.
async function canvasPixels(page) {
  const canvas = page.locator('#canvas');
  const size = await canvas.evaluate((element) => [element.width, element.height]);
  const shot = readPng(await canvas.screenshot({scale: 'css'}));
  return {...shot, gameWidth: size[0], gameHeight: size[1]};
}

// Pixels of a region (fractions of the canvas) that satisfy test(r, g, b), and their centre.
function countPixels(image, region, test) {
  const [x0, y0, x1, y1] = region;
  let count = 0, sumX = 0, sumY = 0;
  for (let y = Math.floor(y0 * image.height); y < Math.floor(y1 * image.height); ++y) {
    for (let x = Math.floor(x0 * image.width); x < Math.floor(x1 * image.width); ++x) {
      const at = (y * image.width + x) * 3;
      if (test(image.pixels[at], image.pixels[at + 1], image.pixels[at + 2])) {
        ++count;
        sumX += x;
        sumY += y;
      }
    }
  }
  return {count, x: count ? sumX / count / image.width : 0, y: count ? sumY / count / image.height : 0};
}

// Share of the pixels that differ between two images of the same size.
function differingShare(a, b) {
  let differing = 0;
  for (let i = 0; i < a.pixels.length; i += 3) {
    if (Math.abs(a.pixels[i] - b.pixels[i]) + Math.abs(a.pixels[i + 1] - b.pixels[i + 1]) +
        Math.abs(a.pixels[i + 2] - b.pixels[i + 2]) > 24) {
      ++differing;
    }
  }
  return differing / (a.pixels.length / 3);
}

// An analyser on every node that reaches the audio output, installed before the page's scripts:
// window.__outputLevel() is the RMS of what the page plays now (0 when silent).
const AUDIO_TAP = `(() => {
  const analysers = [];
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(this, analyser);
      analysers.push(analyser);
    }
    return result;
  };
  window.__outputLevel = () => {
    let sum = 0, count = 0;
    for (const analyser of analysers) {
      const samples = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(samples);
      for (const s of samples) { sum += s * s; ++count; }
    }
    return count ? Math.sqrt(sum / count) : 0;
  };
})();`;

// The desktop replay runner on a script, in a folder of its own; its exit status and lines.
function runDesktopReplay(replayPath, script, folder) {
  const env = {...process.env};
  const run = (display) => spawnSync(replayPath, [script], {
    cwd: folder, env: display ? {...env, DISPLAY: display} : env, encoding: 'utf8',
    timeout: 300000,
  });
  let result;
  if (env.DISPLAY) {
    result = run();
  } else {
    result = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24 -r', replayPath, script],
                       {cwd: folder, env, encoding: 'utf8', timeout: 300000});
  }
  return {status: result.status, stdout: result.stdout || '', stderr: result.stderr || ''};
}

function tempFolder(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `ironflag-web-${name}-`));
}

module.exports = {
  startServer, launchBrowser, collectConsole, readPng, canvasPixels, countPixels, differingShare,
  AUDIO_TAP, runDesktopReplay, tempFolder,
};
