// The page's script, an ES module (inlined into dist/zevra.html by tools/inline-page.mjs).
// The page around the game: the picture fitted to the window, keys, taps and the keypad, what
// a screen reader hears, and the controls. What the game shows, where a click types and which
// step it is at come from the game, through the bridge below; the page works out none of it.

// The screen: 640 x 350 colour indices.
const WIDTH = 640, HEIGHT = 350, CONTROLS = 48, HOLES = 15;
const visible = document.getElementById("screen");
const keypad = document.getElementById("keypad");
const controls = document.getElementById("controls");
const keypadToggle = document.getElementById("keypad-toggle");
const fullButton = document.getElementById("full");
const notice = document.getElementById("notice");
const coachToggle = document.getElementById("coach-toggle");
const coachLine = document.getElementById("coach-line");

// What the page has done, for its test: layouts made, pictures drawn, keys refused.
const counts = { layouts: 0, frames: 0, pictures: 0, refused: 0 };

// ---- The bridge: every call between the page and the game, both ways. The game's side is
// declared in src/presenters/web_bridge.hpp; `zevraPage` holds the page's calls the game makes.
// Until the game runs, keys and taps wait here, in order.
const STEP = { starting: 0, blankHole: 1, source: 2, destination: 3, replay: 4, ended: 5 };
const game = {
  module: null,
  early: [],
  wake: null,
  sleeps: 0,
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
  // The whole-number enlargements of the picture for a canvas of that size.
  prescale(width, height) {
    const packed = this.module._zevraPrescale(width, height);
    return [packed & 0xffff, packed >>> 16];
  },
  longestKeyRun() { return this.module ? this.module._zevraLongestKeyRun() : 0; },
  coach(on) { this.deliver((m) => { m._zevraCoach(on ? 1 : 0); return 1; }); },
  screenText() { return this.module.UTF8ToString(this.module._zevraScreenText(), 25 * 80); },
  screen() {
    const m = this.module, pointer = m._zevraScreenPixels(), palette = [];
    for (let i = 0; i < 16; ++i) palette.push(m._zevraScreenPalette(i));
    return { indices: Array.from(m.HEAPU8.subarray(pointer, pointer + WIDTH * HEIGHT)), palette };
  },
  // The game's calls into the page.
  page: {
    showFrame: (indices, palette, rects, colour) => showFrame(indices, palette, rects, colour),
    sleep(milliseconds) {
      ++game.sleeps;
      return new Promise((resolve) => {
        let timer = null;
        game.wake = () => {
          game.wake = null;
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        if (milliseconds >= 0) timer = setTimeout(game.wake, milliseconds);
      });
    },
    state(step, pegs, sourceHole) {
      game.state = { step, pegs, sourceHole };
      if (kept.replaying) kept.replayed();
      if (window.zevra.firstPromptMs === undefined) {
        // What it took to get here: a kept game replayed sleeps not once and shows one frame.
        window.zevra.beforeFirstPrompt = { sleeps: game.sleeps, frames: counts.frames };
        window.zevra.firstPromptMs = performance.now();
      }
      stateShown();
    },
    keyReceived: (character, scanCode) => kept.received(character, scanCode),
    newGame: () => kept.newGame(),
    ended: (status, questionBox) => { kept.forget(); ended(questionBox); },
    coachLine: (line) => coachSays(line),
  },
  started(module) {
    this.module = module;
    const keys = kept.load();
    if (keys !== null) {
      for (const key of keys) module._zevraKey(key & 255, key >> 8);
      module._zevraReplayKept();
      kept.replaying = true;
    }
    for (const call of this.early.splice(0)) this.deliver(call);
    layout();
  },
};

// ---- The game in progress, kept in the browser's storage: the keys the game has received
// since its game began determine it, so a reload (or a phone's discarded tab) replays them at
// once and the game goes on where it was. A new game after Y starts the record afresh; the
// end (N) or a record that is not ours (corrupt, foreign) leaves nothing kept.
const KEPT = "zevra-game-in-progress", KEPT_FORMAT = "zevra-keys-1", LONGEST_KEPT = 100000;
const kept = {
  keys: [],
  replaying: false,
  store() {
    try { return window.localStorage; } catch { return null; }
  },
  // The kept keys (character + 256 * scan code each), or null when no game is kept.
  load() {
    let record = null;
    try { record = JSON.parse(this.store()?.getItem(KEPT) ?? "null"); } catch { return null; }
    const sound = record !== null && typeof record === "object" && record.format === KEPT_FORMAT &&
      Array.isArray(record.keys) && record.keys.length <= LONGEST_KEPT &&
      record.keys.every((key) => Number.isInteger(key) && key >= 0 && key < 65536);
    return sound ? record.keys : null;
  },
  save() {
    try {
      this.store()?.setItem(KEPT, JSON.stringify({ format: KEPT_FORMAT, keys: this.keys }));
    } catch { /* full or refused: the game goes on, unkept */ }
  },
  forget() {
    try { this.store()?.removeItem(KEPT); } catch { /* nothing was kept */ }
  },
  received(character, scanCode) {
    this.keys.push(character + 256 * scanCode);
    if (!this.replaying) this.save();
  },
  // After the title nothing is worth keeping until a key comes; after Y the new game is.
  newGame() {
    const afterReplayQuestion = game.state.step === STEP.replay;
    this.keys = [];
    if (this.replaying) return;
    if (afterReplayQuestion) this.save();
    else this.forget();
  },
  // The replay reached the wait it was left at: the player goes on from there.
  replayed() {
    this.replaying = false;
    this.save();
  },
};

// ---- The picture: enlarged by whole numbers with nearest-neighbour first, then fitted
// smoothly, so it stays crisp at any size; at most one frame is drawn per display refresh.
const native = document.createElement("canvas");
native.width = WIDTH; native.height = HEIGHT;
const nativeContext = native.getContext("2d");
const image = nativeContext.createImageData(WIDTH, HEIGHT);
const prescaled = document.createElement("canvas");
// The picture as fitted, kept so that a blink redraws only the cursor's cells from it.
const fitted = document.createElement("canvas");
let cursor = { rects: [], colour: 0 }, shownCursor = cursor;
let pictureStale = true, framePending = false;

function showFrame(indices, palette, rects, colour) {
  ++counts.frames;
  if (indices !== null) {
    const data = image.data;
    for (let i = 0, o = 0; i < indices.length; ++i, o += 4) {
      const rgb = palette[indices[i] & 15];
      data[o] = rgb >> 16; data[o + 1] = (rgb >> 8) & 255; data[o + 2] = rgb & 255;
      data[o + 3] = 255;
    }
    nativeContext.putImageData(image, 0, 0);
    pictureStale = true;
  }
  cursor = { rects: Array.from(rects), colour };
  nextFrame();
}
function nextFrame() {
  if (!framePending) { framePending = true; requestAnimationFrame(frame); }
}
// A frame: the layout first when the window changed, then the picture.
let layoutPending = false;
function frame() {
  framePending = false;
  if (layoutPending) layout();
  else draw();
}

function cursorBoxes(rects) {
  const sx = visible.width / WIDTH, sy = visible.height / HEIGHT, boxes = [];
  for (let i = 0; i < rects.length; i += 4) {
    const x0 = Math.round(rects[i] * sx), y0 = Math.round(rects[i + 1] * sy);
    const x1 = Math.round((rects[i] + rects[i + 2]) * sx);
    const y1 = Math.round((rects[i + 1] + rects[i + 3]) * sy);
    boxes.push([x0, y0, x1 - x0, y1 - y0]);
  }
  return boxes;
}
function draw() {
  if (!game.module) return;
  const v = visible.getContext("2d");
  if (pictureStale || fitted.width !== visible.width || fitted.height !== visible.height) {
    pictureStale = false;
    ++counts.pictures;
    const [px, py] = game.prescale(visible.width, visible.height);
    if (prescaled.width !== WIDTH * px) prescaled.width = WIDTH * px;
    if (prescaled.height !== HEIGHT * py) prescaled.height = HEIGHT * py;
    const p = prescaled.getContext("2d");
    p.imageSmoothingEnabled = false;
    p.drawImage(native, 0, 0, prescaled.width, prescaled.height);
    fitted.width = visible.width; fitted.height = visible.height;
    const f = fitted.getContext("2d");
    f.imageSmoothingEnabled = true;
    f.imageSmoothingQuality = "high";
    f.drawImage(prescaled, 0, 0, fitted.width, fitted.height);
    v.drawImage(fitted, 0, 0);
  } else {
    // Only the cursor changed: its old cells come back from the kept picture.
    for (const [x, y, w, h] of cursorBoxes(shownCursor.rects))
      if (w > 0 && h > 0) v.drawImage(fitted, x, y, w, h, x, y, w, h);
  }
  // The typing cursor lies over the picture only, never in the screen's indices.
  v.fillStyle = "#" + cursor.colour.toString(16).padStart(6, "0");
  for (const [x, y, w, h] of cursorBoxes(cursor.rects)) v.fillRect(x, y, w, h);
  shownCursor = cursor;
}

// ---- The layout: the picture at 4:3, as large as the page allows, and, when shown, the
// keypad at the bottom (portrait) or beside it (landscape); the controls in a strip below the
// picture, outside it.
function place(element, left, top, width, height) {
  element.style.left = left + "px"; element.style.top = top + "px";
  element.style.width = width + "px"; element.style.height = height + "px";
}
// The notch's and the home bar's insets (env(safe-area-inset-*), read through index.html's
// custom properties): keys, buttons and the picture stay out of them.
function safeArea() {
  const style = getComputedStyle(document.documentElement);
  const inset = (side) => parseFloat(style.getPropertyValue(`--safe-${side}`)) || 0;
  return { top: inset("top"), right: inset("right"), bottom: inset("bottom"), left: inset("left") };
}
function layout() {
  layoutPending = false;
  ++counts.layouts;
  const safe = safeArea();
  const x0 = safe.left, y0 = safe.top;
  const w = window.innerWidth - safe.left - safe.right;
  const h = window.innerHeight - safe.top - safe.bottom;
  let area = { left: x0, top: y0, width: w, height: h - CONTROLS };
  let strip = { left: x0, top: y0 + h - CONTROLS };
  keypad.style.display = keypadShown ? "grid" : "none";
  if (keypadShown && h >= w) {
    // Portrait: the picture across the full width at the top, the keypad at the bottom within
    // a thumb's reach, six keys a row, and the strip between them.
    const pictureHeight = Math.ceil(w * 3 / 4);
    area = { left: x0, top: y0, width: w, height: pictureHeight };
    const rows = 3, padHeight = Math.min(h - CONTROLS - pictureHeight, rows * 76 + 12);
    place(keypad, x0, y0 + h - padHeight, w, padHeight);
    strip = { left: x0, top: y0 + h - padHeight - CONTROLS };
    keypad.style.gridTemplateColumns = "repeat(6, 1fr)";
    keypad.style.gridTemplateRows = `repeat(${rows}, 1fr)`;
  } else if (keypadShown) {
    // Landscape: the keypad beside the picture, three keys a row.
    const padWidth = Math.min(Math.max(168, Math.floor(w * 0.3)), 270);
    area = { left: x0, top: y0, width: w - padWidth, height: h - CONTROLS };
    place(keypad, x0 + w - padWidth, y0, padWidth, h - CONTROLS);
    keypad.style.gridTemplateColumns = "repeat(3, 1fr)";
    keypad.style.gridTemplateRows = "repeat(6, 1fr)";
  }
  const width = Math.floor(Math.min(area.width, area.height * 4 / 3));
  const height = Math.floor(width * 3 / 4);
  place(visible, area.left + Math.floor((area.width - width) / 2),
        area.top + Math.floor((area.height - height) / 2), width, height);
  place(controls, strip.left, strip.top, w, CONTROLS);
  placeEndNotice();
  const ratio = window.devicePixelRatio || 1;
  // A canvas given its size again is cleared: the picture is drawn again in the same task.
  visible.width = Math.round(width * ratio); visible.height = Math.round(height * ratio);
  pictureStale = true;
  draw();
}
// However many resize events come, the layout is made once, at the next display frame.
function layoutAtNextFrame() {
  layoutPending = true;
  nextFrame();
}

// ---- The keypad for devices without a keyboard: each button types its key.
const PAD = [["1", [49, 0]], ["2", [50, 0]], ["3", [51, 0]], ["4", [52, 0]], ["5", [53, 0]],
             ["6", [54, 0]], ["7", [55, 0]], ["8", [56, 0]], ["9", [57, 0]], ["0", [48, 0]],
             [".", [46, 0]], ["-", [45, 0]], ["Backspace", [8, 0], "\u232b"],
             ["Clear", [27, 0]], ["Enter", [13, 0], "\u23ce"], ["Y", [89, 0]], ["N", [78, 0]]];
for (const [name, key, shown] of PAD) {
  const button = document.createElement("button");
  button.textContent = shown || name;
  button.setAttribute("aria-label", name);
  button.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    typeKey(key);
  });
  // A keyboard or a screen reader presses it with a click.
  button.addEventListener("click", (event) => { if (event.detail === 0) typeKey(key); });
  keypad.appendChild(button);
}
let keypadShown = window.matchMedia("(pointer: coarse)").matches;
function showKeypad(shown) {
  keypadShown = shown;
  keypadToggle.setAttribute("aria-pressed", String(shown));
  layout();
}
// The first touch shows the keypad, unless it is a touch of the toggle itself.
window.addEventListener("touchstart", (event) => {
  if (!keypadShown && !keypadToggle.contains(event.target)) showKeypad(true);
}, { once: true, passive: true });

// ---- Keys. A key the game refuses (a flood beyond what anyone types) is said once a flood.
let floodNoticeTimer = null;
function typeKey(key) {
  if (game.state.step === STEP.ended) {
    if (AGAIN.has(key[0])) playAgain();
    return;
  }
  if (game.key(key)) return;
  ++counts.refused;
  say("Too many keys at once: the last ones were not typed.");
}
function say(text) {
  notice.textContent = text;
  clearTimeout(floodNoticeTimer);
  floodNoticeTimer = setTimeout(() => { notice.textContent = ""; }, 8000);
}

// The keys the game reads: characters typed without Ctrl, Alt or Meta, Enter, Backspace and
// Esc. Every other key keeps its meaning in the browser.
const CONTROL = { Enter: 13, Backspace: 8, Escape: 27 };
function keyOf(event) {
  if (event.ctrlKey || event.metaKey || event.altKey) return null;
  if (event.key.length === 1) {
    const code = event.key.charCodeAt(0);
    return code >= 32 && code <= 126 ? [code, 0] : null;
  }
  return event.key in CONTROL ? [CONTROL[event.key], 0] : null;
}

// ---- Full screen, through the standard call or the prefixed one; no button without either.
const fullScreen = document.documentElement.requestFullscreen
  ? { element: () => document.fullscreenElement,
      enter: () => document.documentElement.requestFullscreen(),
      exit: () => document.exitFullscreen() }
  : document.documentElement.webkitRequestFullscreen
    ? { element: () => document.webkitFullscreenElement,
        enter: () => document.documentElement.webkitRequestFullscreen(),
        exit: () => document.webkitExitFullscreen() }
    : null;
if (!fullScreen) fullButton.remove();
function toggleFullScreen() {
  try {
    const done = fullScreen.element() ? fullScreen.exit() : fullScreen.enter();
    if (done && done.catch) done.catch(() => {});
  } catch { /* refused: the page stays as it is */ }
}

// ---- What the picture says, for screen readers: each new line of the prompt rows (from row
// 11 down) as it appears, and, while the board is shown, which holes hold pegs.
let spoken = [];
function stateShown() {
  const text = game.screenText();
  const lines = [];
  for (let row = 0; row < 25; ++row) lines.push(text.substr(row * 80, 80).trimEnd());
  const news = lines.filter((line, row) => row >= 11 && line !== "" && line !== spoken[row]);
  spoken = lines;
  // The coach's line, when it is on, is said with each new prompt.
  if (news.length > 0 && coachOn && coachLine.textContent !== "") news.push(coachLine.textContent);
  if (news.length > 0) document.getElementById("live").textContent = news.join(". ");
  visible.setAttribute("aria-label", description(game.state));
}
function description({ step, pegs, sourceHole }) {
  if (step === STEP.starting || step === STEP.blankHole) return "The Zevra Game";
  const held = [];
  for (let hole = 1; hole <= HOLES; ++hole) if (pegs & (1 << hole)) held.push(hole);
  const empty = HOLES - held.length;
  let text = `The Zevra Game. Pegs in holes ${held.join(", ") || "none"}; ` +
             `${empty} ${empty === 1 ? "hole" : "holes"} empty.`;
  if (step === STEP.destination && sourceHole > 0) text += ` Moving the peg in hole ${sourceHole}.`;
  return text;
}

// ---- The coach, off unless the player turns it on (and remembered): the game says in the
// strip, and to a screen reader, whether the board can still be won. Off, it works out nothing.
const COACH = "zevra-coach";
const remembered = () => kept.store();
let coachOn = remembered()?.getItem(COACH) === "on";
function showCoach(on) {
  coachOn = on;
  coachToggle.setAttribute("aria-pressed", String(on));
  try { remembered()?.setItem(COACH, on ? "on" : "off"); } catch { /* not kept: still works */ }
  game.coach(on);
}
function coachSays(line) {
  coachLine.textContent = line;
  if (line !== "") document.getElementById("live").textContent = line;
}

// ---- The end: the replay question on the picture is answered no more, so a notice covers it,
// and Y, Enter, the keypad's Y and Enter, or a tap on the notice start another game.
const endNotice = document.getElementById("ended");
let endQuestion = null;
function ended(questionBox) {
  endQuestion = questionBox;
  endNotice.style.display = "flex";
  placeEndNotice();
  document.getElementById("again").focus();
  document.title = "The Zevra Game (ended)";
}
// Over the question's band of the picture, across its width, and at least a finger high.
function placeEndNotice() {
  if (endQuestion === null) return;
  const [, y, , height] = endQuestion;
  const rect = { left: parseFloat(visible.style.left), top: parseFloat(visible.style.top),
                 width: parseFloat(visible.style.width), height: parseFloat(visible.style.height) };
  const top = rect.top + y * rect.height / HEIGHT;
  place(endNotice, rect.left, top, rect.width, Math.max(height * rect.height / HEIGHT, 44));
}
const AGAIN = new Set([13, 89, 121]);
const playAgain = () => location.reload();

// ---- Events. Every page control gives the focus back to the game, so that typed keys and
// Enter reach it.
window.addEventListener("keydown", (event) => {
  const enter = event.key === "Enter";
  if (fullScreen && (event.key === "F11" || (event.altKey && enter))) {
    event.preventDefault();
    if (!event.repeat) toggleFullScreen();
    return;
  }
  if (event.target instanceof HTMLButtonElement && (enter || event.key === " ")) return;
  const key = keyOf(event);
  if (key) {
    event.preventDefault();
    typeKey(key);
  }
});
// A click or a tap on the canvas, in the canvas's own pixels: the game says what it types.
const canvasPoint = (event) => {
  const rect = visible.getBoundingClientRect();
  return [Math.floor((event.clientX - rect.left) * visible.width / rect.width),
          Math.floor((event.clientY - rect.top) * visible.height / rect.height)];
};
visible.addEventListener("pointerdown", (event) => {
  if (event.button !== 0) return;
  const [x, y] = canvasPoint(event);
  event.preventDefault();
  visible.focus();
  if (!game.click(x, y, visible.width, visible.height)) {
    ++counts.refused;
    say("Too many keys at once: the last ones were not typed.");
  }
});
// The pointer shows where a click types something.
visible.addEventListener("pointermove", (event) => {
  const [x, y] = canvasPoint(event);
  visible.style.cursor = game.clickTargetAt(x, y, visible.width, visible.height) ? "pointer" : "";
});
window.addEventListener("resize", layoutAtNextFrame);
const backToGame = (action) => () => { action(); visible.focus(); };
if (fullScreen) fullButton.addEventListener("click", backToGame(toggleFullScreen));
keypadToggle.addEventListener("click", backToGame(() => showKeypad(!keypadShown)));
coachToggle.addEventListener("click", backToGame(() => showCoach(!coachOn)));
// Another game: the page again, from the browser's cache (or the service worker's) offline;
// the notice's button or a tap anywhere on it.
endNotice.addEventListener("click", playAgain);

// ---- Start. A game that fails to start (a damaged file kept by the service worker or the
// browser) drops the kept files, says so and loads them again from the network, once.
const RELOADED = "zevra-reloaded-after";
const FILES = ["./", "index.html", "page.js", "zevra.js", "zevra.wasm"];
function storage() {
  try { return window.sessionStorage; } catch { return null; }
}
let recovering = false;
async function startFailed(reason) {
  if (game.module) { say(`The game stopped: ${reason}.`); return; }
  if (recovering) return;
  const session = storage();
  const kept = typeof caches !== "undefined" && location.protocol.startsWith("http");
  if (!kept || !session || session.getItem(RELOADED)) {
    say(`The game did not start: ${reason}.`);
    return;
  }
  recovering = true;
  say(`The game did not start (${reason}): loading it again from the network.`);
  session.setItem(RELOADED, reason);
  try {
    for (const name of await caches.keys()) await caches.delete(name);
    // The browser's own cache may hold the same damaged files.
    await Promise.all(FILES.map((file) => fetch(file, { cache: "reload" }).catch(() => {})));
  } catch { /* the network tells */ }
  location.reload();
}
function start() {
  if (typeof window.createZevra !== "function") { startFailed("zevra.js did not load"); return; }
  const module = {
    zevraPage: game.page,
    onRuntimeInitialized() {
      game.started(module);
      const session = storage(), reason = session && session.getItem(RELOADED);
      if (reason) {
        session.removeItem(RELOADED);
        say(`The kept copy of the game was damaged (${reason}): loaded again from the network.`);
      }
    },
    onAbort: (what) => startFailed(String(what)),
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };
  window.createZevra(module).catch((error) => startFailed(String(error)));
}

// What the page and the game did, for the test and for a look from the console.
window.zevra = {
  counts, game, kept,
  screen: () => game.module ? game.screen() : null,
  get sleeps() { return game.sleeps; },
  longestKeyRun: () => game.longestKeyRun(),
  firstPromptMs: undefined,
};

// ---- After one visit the page's files are kept for playing offline. A new build, once its
// worker has fetched every file, takes over at once when no game is in progress; during a game
// the strip says so and the player chooses when (the game is kept across the reload).
const updateNotice = document.getElementById("update");
const gameInProgress = () => kept.keys.length > 0 ||
  [STEP.source, STEP.destination, STEP.replay].includes(game.state.step);
let switching = false;
function newVersionReady(worker) {
  if (!gameInProgress()) { worker.postMessage("take-over"); return; }
  updateNotice.hidden = false;
  document.getElementById("update-now").onclick = () => {
    switching = true;
    worker.postMessage("take-over");
  };
}
if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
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
showKeypad(keypadShown);
showCoach(coachOn);
visible.focus();
start();
