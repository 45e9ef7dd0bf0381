// After one visit the page's files are kept for playing offline. A new build, once its worker
// has fetched every file, takes over at once when no game is in progress; during a game the
// strip says so and the player chooses when (the game is kept across the reload).
export function watchForUpdates({ notice, button, gameInProgress }) {
  if (!("serviceWorker" in navigator && location.protocol.startsWith("http"))) return;
  let switching = false;
  function newVersionReady(worker) {
    if (!gameInProgress()) { worker.postMessage("take-over"); return; }
    notice.hidden = false;
    button.onclick = () => {
      switching = true;
      worker.postMessage("take-over");
    };
  }
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (switching) location.reload();
  });
  navigator.serviceWorker.register("sw.js").then((registration) => {
    const waitingOnce = (worker) => worker.addEventListener("statechange", () => {
      if (worker.state === "installed" && navigator.serviceWorker.controller) newVersionReady(worker);
    });
    if (registration.waiting && navigator.serviceWorker.controller) newVersionReady(registration.waiting);
    if (registration.installing) waitingOnce(registration.installing);
    registration.addEventListener("updatefound", () => waitingOnce(registration.installing));
    // The browser looks for a new worker at each load too; this also covers a page left open.
    return registration.update();
  }).catch(() => {});
}
