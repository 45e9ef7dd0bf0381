// Full screen, through the standard call or the prefixed one. Without either there is no
// full screen, and its button goes: null.
export function createFullScreen(button) {
  const root = document.documentElement;
  const calls = root.requestFullscreen
    ? { element: () => document.fullscreenElement,
        enter: () => root.requestFullscreen(),
        exit: () => document.exitFullscreen() }
    : root.webkitRequestFullscreen
      ? { element: () => document.webkitFullscreenElement,
          enter: () => root.webkitRequestFullscreen(),
          exit: () => document.webkitExitFullscreen() }
      : null;
  if (!calls) {
    button.remove();
    return null;
  }
  return {
    toggle() {
      try {
        const done = calls.element() ? calls.exit() : calls.enter();
        if (done && done.catch) done.catch(() => {});
      } catch { /* refused: the page stays as it is */ }
    },
  };
}
