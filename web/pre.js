// The page's side of the game (runs before the game's code, inside its module).
//
// - The save folder /save lives in IndexedDB: it is read back before main runs, and copied
//   back after every save, when the page is hidden and when it is left.
// - Sound (Web Audio behind OpenAL) is suspended while the page is hidden and resumed on
//   the first touch, click or key once it is shown again.
(function () {
  var persisting = false;
  var again = false;

  function persist() {
    if (typeof FS === 'undefined' || !FS.syncfs) return;
    if (persisting) {
      again = true;
      return;
    }
    persisting = true;
    FS.syncfs(false, function (err) {
      persisting = false;
      if (err) console.error('metrocab: the progress could not be stored in IndexedDB: ' + err);
      if (Module.metrocabSaved) Module.metrocabSaved(!err);
      if (again) {
        again = false;
        persist();
      }
    });
  }
  Module.metrocabPersistSave = persist;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('metrocab-save');
    FS.syncfs(true, function (err) {
      if (err) console.error('metrocab: the stored progress could not be read: ' + err);
      removeRunDependency('metrocab-save');
    });
  });

  function audioContexts() {
    var out = [];
    if (typeof AL !== 'undefined' && AL.contexts)
      for (var id in AL.contexts)
        if (AL.contexts[id] && AL.contexts[id].audioCtx) out.push(AL.contexts[id].audioCtx);
    return out;
  }
  function resumeSound() {
    if (document.hidden) return;
    audioContexts().forEach(function (ctx) {
      if (ctx.state === 'suspended') ctx.resume();
    });
  }
  ['pointerup', 'touchend', 'keydown', 'click'].forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });

  function leaving() {
    if (Module.calledRun && Module._metrocab_page_hidden) Module._metrocab_page_hidden();
    persist();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      audioContexts().forEach(function (ctx) { ctx.suspend(); });
      leaving();
    }
  });
  window.addEventListener('pagehide', leaving);
})();
