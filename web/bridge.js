// The bridge: every call from the page into the game. The game's side is declared in
// src/presenters/web/web_bridge.hpp; the calls the game makes into the page are page.js's
// `zevraPage`. Until the game runs, keys and taps wait here, in order.

import { HEIGHT, PHASES, TEXT_COLUMNS, TEXT_ROWS, WIDTH } from "./game_tables.js";

// The parts of a run, numbered in the order of the game's list of steps (made from it as the
// page is built).
export const STEP = PHASES;
// Whether the game's pegs (bit n - 1 for hole n) hold one in that hole.
export function holdsPeg(pegs, hole) { return ((pegs >>> (hole - 1)) & 1) === 1; }

// Tasks of their own, each after those already queued: a message to ourselves.
const turns = (() => {
  const channel = new MessageChannel(), waiting = [];
  channel.port1.onmessage = () => waiting.shift()();
  return { next(run) { waiting.push(run); channel.port2.postMessage(null); } };
})();

export const game = {
  module: null,
  early: [],
  wake: null,
  sleeps: 0,
  // How long the game sleeps now: milliseconds, -1 until a key or a tap, null while it runs.
  sleepingFor: null,
  state: { step: STEP.starting, pegs: 0, sourceHole: 0 },
  // Runs a call into the game now, or once it runs; then wakes it. False when it refused.
  deliver(call) {
    if (!this.module) { this.early.push(call); return true; }
    const taken = call(this.module) !== 0;
    if (this.wake) this.wake();
    return taken;
  },
  key([character, scanCode]) { return this.deliver((m) => m._zevraKey(character, scanCode)); },
  click(x, y, width, height) { return this.deliver((m) => m._zevraClick(x, y, width, height)); },
  clickTargetAt(x, y, width, height) {
    return this.module !== null && this.module._zevraClickTargetAt(x, y, width, height) === 1;
  },
  // Which target a tap there reaches (the same number for the same target), -1 for none.
  tapTargetAt(x, y, width, height) {
    return this.module === null ? -1 : this.module._zevraTapTargetAt(x, y, width, height);
  },
  // A hole chosen on the pad, typed as the game offers it. False when refused.
  chooseHole(hole) { return this.deliver((m) => m._zevraChooseHole(hole)); },
  // Whether the game asks for a hole now (the blank hole, a source, a destination).
  holesOffered() { return this.module !== null && this.module._zevraHolesOffered() === 1; },
  // How many text rows the screen has scrolled up since the run began.
  screenScrolls() { return this.module ? this.module._zevraScreenScrolls() : 0; },
  // The area [x, y, width, height] of a canvas of that size that a box of the screen [x0, y0,
  // x1, y1) shows in, as the game fits its picture to the canvas.
  pictureArea(canvasWidth, canvasHeight, [x0, y0, x1, y1]) {
    const m = this.module, at = m._zevraPictureArea(canvasWidth, canvasHeight, x0, y0, x1 - x0, y1 - y0) >> 2;
    return Array.from(m.HEAP32.subarray(at, at + 4));
  },
  // That area of the fitted picture (of the last pictureArea) drawn into a canvas's context,
  // as the game draws it, a band of rows at a time.
  drawPicture(context, [x, y, width, height]) {
    const m = this.module;
    for (let top = y, rows = 1; top < y + height && rows > 0; top += rows) {
      rows = m._zevraDrawPicture(x, top, width, y + height - top);
      const bytes = new Uint8ClampedArray(m.HEAPU8.buffer, m._zevraPicturePixels(), width * rows * 4);
      if (rows > 0) context.putImageData(new ImageData(bytes, width, rows), x, top);
    }
  },
  longestKeyRun() { return this.module ? this.module._zevraLongestKeyRun() : 0; },
  coach(on) { this.deliver((m) => { m._zevraCoach(on ? 1 : 0); return 1; }); },
  screenText() { return this.module.UTF8ToString(this.module._zevraScreenText(), TEXT_ROWS * TEXT_COLUMNS); },
  screen() {
    const m = this.module, pointer = m._zevraScreenPixels(), palette = [];
    for (let i = 0; i < 16; ++i) palette.push(m._zevraScreenPalette(i));
    return { indices: Array.from(m.HEAPU8.subarray(pointer, pointer + WIDTH * HEIGHT)), palette };
  },
  // The game's wait: until its time is up, or at once when a key or a tap comes. A wait of 0
  // is the page's turn during a run of keys: a task of its own, after the events already
  // queued, not a timer, which the browser holds back 4 ms once timers nest.
  sleep(milliseconds) {
    ++this.sleeps;
    this.sleepingFor = milliseconds;
    return new Promise((resolve) => {
      let timer = null;
      const wake = () => {
        if (this.wake !== wake) return;
        this.wake = null;
        this.sleepingFor = null;
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
      this.wake = wake;
      if (milliseconds === 0) turns.next(wake);
      else if (milliseconds > 0) timer = setTimeout(wake, milliseconds);
    });
  },
};
