// After one visit the page's files are kept for playing offline. A new build, once its worker
// has fetched every file, takes over at once when no game is in progress; during a game the
// strip says so and the player chooses when (the game is kept across the reload). A page
// left open asks for a new build when it comes back into view and when a game ends, and a new
// game started while a new build waits starts in it.
const INSTALL_WAIT_MS = 10000;

// The worker is registered once `loaded` settles (the game's first prompt): by then the page's
// own loads are over, the browser's icon among them, so that the worker's first install finds
// each file in the browser's cache rather than racing the browser to the network for one.
export function watchForUpdates({ notice, button, gameInProgress, loaded }) {
  const reload = () => location.reload();
  const none = { check() {}, startAfreshIfNew: () => false, startAfresh: reload, checks: 0 };
  if (!("serviceWorker" in navigator && location.protocol.startsWith("http"))) return none;
  let registration = null, waiting = null, switching = false;
  // How many looks for a new build have ended, each with the worker it found installing (a
  // page reloaded before its look has ended is still the old build, whatever the server has).
  let checks = 0;
  const checked = () => { ++checks; };
  function takeOver(worker) {
    switching = true;
    worker.postMessage("take-over");
  }
  function newVersionReady(worker) {
    waiting = worker;
    if (!gameInProgress()) { worker.postMessage("take-over"); return; }
    notice.hidden = false;
    button.onclick = () => takeOver(worker);
  }
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    waiting = null;
    if (switching) reload();
  });
  const check = () => { registration?.update().catch(() => {}).then(checked); };
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") check();
  });
  loaded.then(() => navigator.serviceWorker.register("sw.js")).then((registered) => {
    registration = registered;
    const waitingOnce = (worker) => worker.addEventListener("statechange", () => {
      if (worker.state === "installed" && navigator.serviceWorker.controller) newVersionReady(worker);
    });
    if (registered.waiting && navigator.serviceWorker.controller) newVersionReady(registered.waiting);
    if (registered.installing) waitingOnce(registered.installing);
    registered.addEventListener("updatefound", () => waitingOnce(registered.installing));
    // The browser looks for a new worker at each load too; this also covers a page left open.
    // On a first visit the worker was fetched just now.
    return navigator.serviceWorker.controller ? registered.update() : undefined;
  }).catch(() => {}).then(checked);
  return {
    get checks() { return checks; },
    // Asks the server for a new build (the strip says when one is ready).
    check,
    // The new build, when one waits, takes over and the page loads again in it; true then.
    startAfreshIfNew() {
      const worker = waiting ?? registration?.waiting;
      if (!worker || !navigator.serviceWorker.controller) return false;
      takeOver(worker);
      return true;
    },
    // A new page for a new game: the new build's when one waits, or once the one installing
    // is installed (the page loads again anyway, so it may as well wait for the new build).
    startAfresh() {
      if (this.startAfreshIfNew()) return;
      const installing = registration?.installing;
      if (!installing || !navigator.serviceWorker.controller) { reload(); return; }
      installing.addEventListener("statechange", () => {
        if (installing.state === "installed") takeOver(installing);
        else if (installing.state === "redundant") reload();
      });
      // A download that never ends does not keep the player from the next game.
      setTimeout(reload, INSTALL_WAIT_MS);
    },
  };
}
