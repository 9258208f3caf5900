// The page around the game's module, shared by index.html (the game) and replay.html (the replay
// runner): the WebGL 2 check, the progress bar, scaling the canvas to the window, the browser's
// storage for the settings (IndexedDB), the player's own levels, and the arguments main gets.
'use strict';

(function () {
  const GAME_NAME = 'Ironflag';
  const STORAGE = '/persist';  // IndexedDB: the settings and the player's levels
  const LEVELS = STORAGE + '/levels';
  const SYNC_INTERVAL_MS = 1000;

  const page = document.body.dataset.page;
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const messageBox = document.getElementById('message');

  function showMessage(html) {
    loading.hidden = true;
    messageBox.innerHTML = html;
    messageBox.hidden = false;
  }

  function escapeHtml(text) {
    return text.replace(/[&<>"]/g, (c) => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'}[c]));
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    showMessage('<p>Ironflag needs WebGL 2, which this browser does not offer (or has switched ' +
                'off).</p><p>Any current Firefox, Chrome, Edge or Safari has it; check that ' +
                'hardware acceleration is on.</p>');
    console.log('exit 1');
    return;
  }

  // The canvas keeps the game's own pixels and is scaled whole to fit the window.
  function fitCanvas() {
    if (document.fullscreenElement) {
      canvas.style.width = canvas.style.height = '';
      return;
    }
    const below = document.getElementById('keys').offsetHeight +
                  (document.getElementById('levels')?.offsetHeight || 0) + 32;
    const scale = Math.min(window.innerWidth / canvas.width,
                           (window.innerHeight - below) / canvas.height);
    const fitted = Math.max(scale, 0.25);
    canvas.style.width = Math.floor(canvas.width * fitted) + 'px';
    canvas.style.height = Math.floor(canvas.height * fitted) + 'px';
  }
  window.addEventListener('resize', fitCanvas);
  // Leaving full screen, the module puts back the canvas's style from before and gives the game
  // the size that style shows: the page's scaling is taken off before F11 asks, so that the game
  // gets its own size back, and put on again afterwards. (The game's own full-screen button comes
  // back at the scaled size instead: the game then draws that many pixels itself.)
  function unscaleBeforeFullscreen() {
    if (document.fullscreenElement) return;
    canvas.style.width = canvas.style.height = '';
    setTimeout(() => { if (!document.fullscreenElement) fitCanvas(); }, 1000);
  }
  document.addEventListener('keydown', (event) => {
    if (event.key === 'F11') unscaleBeforeFullscreen();
  }, true);
  document.addEventListener('fullscreenchange', () => setTimeout(fitCanvas, 0));
  // The game may size its drawing buffer itself.
  new MutationObserver(fitCanvas).observe(canvas, {attributes: true, attributeFilter: ['width', 'height']});
  fitCanvas();

  // The page's title: the game's name, then what the game's window title says (the frame rate).
  const titleElement = document.querySelector('title');
  new MutationObserver(() => {
    if (!document.title.startsWith(GAME_NAME)) document.title = GAME_NAME + ' — ' + document.title;
  }).observe(titleElement, {childList: true, characterData: true, subtree: true});

  // The player's levels are kept under LEVELS by a name with no folder in it.
  function levelFileName(name) {
    return name.replace(/^.*[\\/]/, '').replace(/[^A-Za-z0-9._-]/g, '_').slice(0, 100) || 'level.bmp';
  }

  const Module = {
    canvas: canvas,
    arguments: [],
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    // Emscripten reports the media's download as "Downloading data... (done/total)".
    setStatus: (text) => {
      const match = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (match) progress.value = Number(match[1]) / Number(match[2]);
    },
    preRun: [],
    onRuntimeInitialized: () => {
      loading.hidden = true;
      canvas.focus();
      Module.callMain(Module.arguments);
    },
    onAbort: (what) => showMessage('<p>Ironflag stopped: ' + escapeHtml(String(what)) + '</p>'),
  };
  window.Module = Module;

  // The storage's files as they stand: path, size and time of each. A page writes back only
  // what changed since it last read or wrote, so that a second page of the game left open does
  // not put its older files back over the ones the player changed in this one.
  function storageSignature() {
    const parts = [];
    (function walk(folder) {
      for (const name of FS.readdir(folder)) {
        if (name === '.' || name === '..') continue;
        const file = folder + '/' + name;
        const stat = FS.stat(file);
        if (FS.isDir(stat.mode)) walk(file);
        else parts.push(file + ':' + stat.size + ':' + stat.mtime.getTime());
      }
    })(STORAGE);
    return parts.join('\n');
  }
  let syncing = false;
  let syncedSignature = '';
  function syncStorage() {
    if (syncing) return;
    const signature = storageSignature();
    if (signature === syncedSignature) return;
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.error('ironflag: the settings cannot be kept in the browser: ' + error);
      else syncedSignature = signature;
    });
  }

  function mountStorage() {
    FS.mkdir(STORAGE);
    FS.mount(IDBFS, {}, STORAGE);
    ENV.XDG_CONFIG_HOME = STORAGE;
    Module.addRunDependency('storage');
    FS.syncfs(true, (error) => {
      if (error) console.error('ironflag: the browser\'s storage cannot be read: ' + error);
      try { FS.mkdir(LEVELS); } catch (e) { /* there already */ }
      syncedSignature = storageSignature();
      Module.removeRunDependency('storage');
    });
    // The game writes its settings when the player changes one; they reach IndexedDB here.
    setInterval(syncStorage, SYNC_INTERVAL_MS);
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') syncStorage();
    });
    window.addEventListener('pagehide', syncStorage);
  }

  function gamePage() {
    Module.preRun.push(mountStorage);
    const level = params.get('level');
    if (level) {
      Module.arguments = ['--level', LEVELS + '/' + levelFileName(level)];
      document.getElementById('own-levels').hidden = false;
    }
    // The game's own lines on standard error name what it refused (a level it cannot play).
    const refusals = [];
    Module.printErr = (text) => {
      console.error(text);
      if (/^ironflag: /.test(text)) refusals.push(text);
    };
    Module.print = (text) => {
      console.log(text);
      if (!/^exit \d+$/.test(text)) return;
      if (refusals.length > 0) {
        showMessage(refusals.map((line) => '<p>' + escapeHtml(line) + '</p>').join('') +
                    '<p><a href="./">Play the game\'s own levels</a></p>');
      } else {
        showMessage('<p>The game has ended.</p><p><a href="' + location.href.replace(/"/g, '%22') +
                    '">Play again</a></p>');
      }
    };
    // A level of the player's: kept in the browser's storage, then the page starts again on it.
    function openLevel(file) {
      if (!file) return;
      const name = levelFileName(file.name);
      file.arrayBuffer().then((bytes) => {
        if (typeof FS === 'undefined' || !FS.writeFile) return;
        FS.writeFile(LEVELS + '/' + name, new Uint8Array(bytes));
        FS.syncfs(false, () => { location.search = '?level=' + encodeURIComponent(name); });
      });
    }
    document.getElementById('level-file').addEventListener('change', (event) => {
      openLevel(event.target.files[0]);
    });
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      document.body.classList.add('dropping');
    });
    document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      document.body.classList.remove('dropping');
      openLevel(event.dataTransfer.files[0]);
    });
    // Keys reach the game only through the canvas; a click anywhere gives it the keyboard again.
    document.addEventListener('mousedown', () => canvas.focus());
  }

  // replay.html?script=URL: the script is fetched into the module's file system first.
  function replayPage() {
    const url = params.get('script');
    if (!url) {
      showMessage('<p>Give the script to run: replay.html?script=URL</p>');
      console.log('exit 2');
      return false;
    }
    const name = '/replay/' + (url.replace(/[?#].*$/, '').replace(/^.*\//, '') || 'script');
    Module.arguments = ['--replay', name];
    Module.preRun.push(() => {
      Module.addRunDependency('script');
      fetch(url).then((response) => {
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return response.arrayBuffer();
      }).then((bytes) => {
        FS.mkdir('/replay');
        FS.writeFile(name, new Uint8Array(bytes));
        Module.removeRunDependency('script');
      }).catch((error) => {
        console.error('ironflag-replay: cannot fetch ' + url + ': ' + error.message);
        console.log('exit 2');
        showMessage('<p>Cannot fetch ' + escapeHtml(url) + '</p>');
      });
    });
    return true;
  }

  if (page === 'replay' ? !replayPage() : (gamePage(), false)) return;
  const script = document.createElement('script');
  script.src = 'ironflag.js';
  document.body.appendChild(script);
})();
