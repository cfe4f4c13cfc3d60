// Runs inside the game's module, before it starts: the page's side of the
// store and of the sound.

// The store folder lives in IndexedDB. It is read in before main runs; if
// the browser does not answer in time the game starts with an empty store
// and never writes back, so nothing kept from earlier visits is overwritten.
// A copy to IndexedDB that fails or never answers (a private window's quota,
// a refused database) leaves what is there as it was.
var deskboundStore = {loaded: false, busy: false, again: false, refused: false};
var DESKBOUND_STORE_WAIT_MS = 5000;

// Said once a visit, on the page and in the console: this visit's results
// stay in memory only.
function deskboundStoreRefused(why) {
  if (deskboundStore.refused) return;
  deskboundStore.refused = true;
  console.warn('deskbound: results will not be kept: ' + why);
  if (Module['onStoreRefused']) Module['onStoreRefused']();
}

Module['preRun'] = (Module['preRun'] || []).concat(function () {
  FS.mkdir('/store');
  try {
    FS.mount(IDBFS, {}, '/store');
  } catch (e) {
    deskboundStoreRefused('no IndexedDB (' + e + ')');
    return;
  }
  var done = false;
  var finish = function (err) {
    if (done) return;
    done = true;
    if (err) {
      deskboundStoreRefused('cannot read the stored results (' + err + ')');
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
// joined into one more. False when there is nowhere to keep it. Emscripten's
// IDBFS never answers when IndexedDB aborts the copy (a full quota): a copy
// unanswered in time counts as failed.
Module['syncStore'] = function () {
  if (!deskboundStore.loaded) return false;
  if (deskboundStore.busy) {
    deskboundStore.again = true;
    return true;
  }
  deskboundStore.busy = true;
  var done = false;
  var finish = function (err) {
    if (done) return;
    done = true;
    clearTimeout(timer);
    deskboundStore.busy = false;
    if (err) deskboundStoreRefused('could not keep the results (' + err + ')');
    if (deskboundStore.again) {
      deskboundStore.again = false;
      Module['syncStore']();
    }
  };
  var timer = setTimeout(function () { finish('IndexedDB did not answer'); }, DESKBOUND_STORE_WAIT_MS);
  FS.syncfs(false, finish);
  return true;
};

// Every change is copied as it is made, so a tab closed at any time has
// nothing left to copy. Nothing is copied when the page goes away either:
// WebKit keeps a page it may bring back frozen with any IndexedDB work it
// started, and the next page's store waits on that for ever.

// Browsers start Web Audio only from a tap, click or key. OpenAL asks on
// the first press; asking again on every release and click as well covers
// the browsers that count only those (Safari unlocks on touchend or click),
// and contexts suspended later (a phone call, a locked screen).
Module['audioState'] = function () {
  if (typeof AL === 'undefined' || !AL.currentCtx) return 'none';
  return AL.currentCtx.audioCtx.state;
};
['pointerdown', 'pointerup', 'touchend', 'mouseup', 'click', 'keydown'].forEach(function (type) {
  document.addEventListener(type, function () {
    if (typeof AL !== 'undefined' && AL.currentCtx &&
        AL.currentCtx.audioCtx.state === 'suspended') {
      AL.currentCtx.audioCtx.resume();
    }
  }, true);
});
