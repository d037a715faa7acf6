// The page around the game (put before the program's own JavaScript by the linker): the
// address's options as the program's arguments, the loading screen, the data folder in the
// browser's storage, the audio unlock on the first tap and a clear word when WebGL2 is missing.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var loading = document.getElementById('loading');
  function say(text, failed) {
    if (!loading) return;
    loading.querySelector('.status').textContent = text;
    if (failed) loading.classList.add('failed');
  }
  function progress(fraction) {
    if (loading) loading.querySelector('.fill').style.width = Math.round(fraction * 100) + '%';
  }

  // ?autopilot=1&seed=42&levels=1&render=0&record=1 -> --autopilot --seed 42 --levels 1 ...
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (key === 'autopilot' || key === 'record') { if (value !== '0') args.push('--' + key); }
    else args.push('--' + key, value);
  });
  Module.arguments = args;
  Module.canvas = document.getElementById('canvas');

  var probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    say('This browser cannot show the game: it has no WebGL2. Try a current Chrome, Firefox or Safari.', true);
    Module.noInitialRun = true;
    Module.preRun = [function () { addRunDependency('webgl2'); }];  // never starts
    return;
  }

  // The download: Emscripten reports "Downloading data... (done/total)" while the assets come.
  Module.setStatus = function (text) {
    var m = text && text.match(/\((\d+(\.\d+)?)\/(\d+)\)/);
    if (m) progress(parseFloat(m[1]) / parseFloat(m[3]));
    if (text) say(text.replace(/\s*\(.*\)$/, '') || 'Loading…');
  };
  Module.frFirstFrame = function () {
    Module.frFirstFrameAt = performance.now();
    if (loading) loading.classList.add('hidden');
  };
  Module.printErr = function (text) { console.warn(text); };
  Module.onAbort = function (what) { say('The game stopped: ' + what, true); if (loading) loading.classList.remove('hidden'); };

  // The data folder lives in IndexedDB: loaded before the program starts (so the boot scene
  // reads the player's progress), written back after each batch of writes and when hidden.
  var syncing = false, again = false;
  Module.frSync = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('Saving to the browser storage failed: ' + error);
      Module.frSynced = (Module.frSynced || 0) + 1;
      if (again) { again = false; Module.frSync(); }
    });
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('data-folder');
    FS.syncfs(true, function (error) {
      if (error) console.warn('The saved progress could not be read: ' + error);
      removeRunDependency('data-folder');
    });
  });

  // Browsers start sound only after a gesture: the first tap or key resumes every audio context.
  function unlockAudio() {
    var contexts = (Module.frAudioContexts || []);
    if (typeof AL !== 'undefined' && AL.contexts) {
      for (var id in AL.contexts) if (AL.contexts[id] && AL.contexts[id].audioCtx) contexts.push(AL.contexts[id].audioCtx);
    }
    contexts.forEach(function (c) { if (c.state === 'suspended') c.resume(); });
    if (!contexts.length) return;  // no sound device yet: the next gesture tries again
    window.removeEventListener('pointerdown', unlockAudio, true);
    window.removeEventListener('touchend', unlockAudio, true);
    window.removeEventListener('keydown', unlockAudio, true);
  }
  window.addEventListener('pointerdown', unlockAudio, true);
  window.addEventListener('touchend', unlockAudio, true);  // iOS Safari unlocks on touchend
  window.addEventListener('keydown', unlockAudio, true);
})();
