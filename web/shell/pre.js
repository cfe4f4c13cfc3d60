// Runs inside the game's module, before it starts: the page's side of the
// store and of the sound.

// The store folder lives in IndexedDB. It is read in before main runs; if
// the browser does not answer in time the game starts with an empty store
// and never writes back, so nothing kept from earlier visits is overwritten.
var deskboundStore = {loaded: false, busy: false, again: false};
var DESKBOUND_STORE_WAIT_MS = 5000;

Module['preRun'] = (Module['preRun'] || []).concat(function () {
  FS.mkdir('/store');
  try {
    FS.mount(IDBFS, {}, '/store');
  } catch (e) {
    console.warn('deskbound: no IndexedDB, results are kept for this visit only: ' + e);
    return;
  }
  var done = false;
  var finish = function (err) {
    if (done) return;
    done = true;
    if (err) {
      console.warn('deskbound: cannot read the stored results (' + err + '); starting without them');
    } else {
      deskboundStore.loaded = true;
    }
    removeRunDependency('deskbound-store');
  };
  addRunDependency('deskbound-store');
  setTimeout(function () { finish('IndexedDB did not answer'); }, DESKBOUND_STORE_WAIT_MS);
  FS.syncfs(true, finish);
});

// Copies the store folder to IndexedDB; one copy at a time, later requests
// joined into one more. False when there is nowhere to keep it.
Module['syncStore'] = function () {
  if (!deskboundStore.loaded) return false;
  if (deskboundStore.busy) {
    deskboundStore.again = true;
    return true;
  }
  deskboundStore.busy = true;
  FS.syncfs(false, function (err) {
    deskboundStore.busy = false;
    if (err) console.warn('deskbound: could not keep the results: ' + err);
    if (deskboundStore.again) {
      deskboundStore.again = false;
      Module['syncStore']();
    }
  });
  return true;
};

// A tab may be closed without another chance: copy whenever it goes away.
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') Module['syncStore']();
});
window.addEventListener('pagehide', function () { Module['syncStore'](); });

// Browsers start Web Audio only from a tap, click or key. OpenAL asks on
// the first press; asking again on every release as well covers the
// browsers that count only releases, and contexts suspended later (a phone
// call, a locked screen).
Module['audioState'] = function () {
  if (typeof AL === 'undefined' || !AL.currentCtx) return 'none';
  return AL.currentCtx.audioCtx.state;
};
['pointerdown', 'pointerup', 'touchend', 'mouseup', 'keydown'].forEach(function (type) {
  document.addEventListener(type, function () {
    if (typeof AL !== 'undefined' && AL.currentCtx &&
        AL.currentCtx.audioCtx.state === 'suspended') {
      AL.currentCtx.audioCtx.resume();
    }
  }, true);
});
