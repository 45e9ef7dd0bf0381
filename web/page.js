// The page's script, an ES module (inlined into dist/zevra.html, with the modules it imports,
// by tools/inline-page.mjs). The page around the game: the picture fitted to the window, keys,
// taps and the keypad, what a screen reader hears, and the controls. What the game shows,
// where a click types and which step it is at come from the game, through the bridge
// (bridge.js); the page works out none of it.
import { HEIGHT, STEP, game } from "./bridge.js";
import { kept } from "./kept.js";
import { createKeypad } from "./keypad.js";
import { mended } from "./mend.js";
import { fitCanvas, pictureBox, place } from "./layout.js";
import { createBand } from "./band.js";
import { createBoardPad } from "./board_pad.js";
import { createScreenReader } from "./live.js";
import { createPicture } from "./picture.js";
import { createStrip } from "./strip.js";
import { byKeyboard, onPress, touchesNow } from "./taps.js";
import { watchForUpdates } from "./updates.js";

const visible = document.getElementById("screen");
const keypadElement = document.getElementById("keypad");
const keypadToggle = document.getElementById("keypad-toggle");
const fullButton = document.getElementById("full");
const strip = createStrip(document.getElementById("notice"));
const coachToggle = document.getElementById("coach-toggle");
const coachLine = document.getElementById("coach-line");

// What the page has done, for its test: layouts made, pictures drawn, keys refused.
const counts = { layouts: 0, frames: 0, pictures: 0, refused: 0, pauses: [] };
const picture = createPicture(visible, counts);
const band = createBand({ prompt: document.getElementById("band-prompt"),
                         message: document.getElementById("band-message"),
                         moving: document.getElementById("band-moving") });
const reader = createScreenReader({
  live: document.getElementById("live"), visible,
  coachSaying: () => (coachOn ? coachLine.textContent : ""),
  textLines: () => band.lines,
});

let promptReached;
const firstPrompt = new Promise((reached) => { promptReached = reached; });

// The game's calls into the page.
const zevraPage = {
  showFrame(indices, palette, rects, colour, boxes, plainColour) {
    window.zevra.firstFrameMs ??= performance.now();
    picture.take(indices, palette, rects, colour, boxes, plainColour);
    nextFrame();
  },
  sleep: (milliseconds) => game.sleep(milliseconds),
  holdFrame: () => holdFrame(),
  state(step, pegs, sourceHole) {
    game.state = { step, pegs, sourceHole };
    if (kept.replaying) kept.replayed();
    if (window.zevra.firstPromptMs === undefined) {
      // What it took to get here: a kept game replayed sleeps not once and shows one frame.
      window.zevra.beforeFirstPrompt = { sleeps: game.sleeps, frames: counts.frames };
      window.zevra.firstPromptMs = performance.now();
      promptReached();
    }
    reader.stateShown();
    band.stateShown(game.state);
    pad.stateShown(game.state);
  },
  textLines: (prompt, row, cursor, message) => band.textLines({ prompt, row, cursor, message }),
  // The first pauses the game asked for and how long each lasted, in microseconds.
  paused(asked, waited) { if (counts.pauses.length < 256) counts.pauses.push({ asked, waited }); },
  jumped(from, over, into, pegsLeft) {
    if (!kept.replaying) reader.jumped(from, over, into, pegsLeft);
  },
  keyReceived: (character, scanCode) => kept.received(character, scanCode),
  newGame() {
    const afterReplayQuestion = game.state.step === STEP.replay;
    kept.newGame(afterReplayQuestion);
    // Y while a new build waits: the new game goes on in it (the kept record is the new game).
    if (afterReplayQuestion) updates.startAfreshIfNew();
  },
  ended: (status, questionBox) => { kept.end(); ended(questionBox); updates.check(); },
  coachLine: (line) => coachSays(line),
};
// The game runs: a kept game is replayed at once, then the keys and taps that came early.
function started(module) {
  game.module = module;
  const early = game.early.splice(0);
  const typedEarly = () => { for (const call of early) game.deliver(call); };
  if (!kept.replay(module, typedEarly)) typedEarly();
  layout();
}

// ---- At most one frame is drawn per display refresh; the layout first when the window
// changed, then the picture. A picture the game holds is drawn at the next display frame, and
// the game goes on from there: its next picture is drawn one display frame later.
let framePending = false, layoutPending = false;
const holds = [];
function nextFrame() {
  if (!framePending) { framePending = true; requestAnimationFrame(frame); }
}
function frame() {
  framePending = false;
  if (!(layoutPending && layout())) picture.draw();
  for (const held of holds.splice(0)) held();
}
// A hidden page draws no frames: the game holds its picture for a display frame's time.
const HIDDEN_FRAME_MS = 16;
function holdFrame() {
  return new Promise((held) => {
    if (document.hidden) { setTimeout(held, HIDDEN_FRAME_MS); return; }
    holds.push(held);
    nextFrame();
  });
}
document.addEventListener("visibilitychange", () => {
  if (document.hidden) for (const held of holds.splice(0)) setTimeout(held, HIDDEN_FRAME_MS);
});
// True when the canvas was given new pixels, and so the picture drawn again.
function layout() {
  layoutPending = false;
  ++counts.layouts;
  placeEndNotice();
  // A canvas given a new size is cleared: the picture is drawn again in the same task.
  if (!fitCanvas(visible)) return false;
  picture.redraw();
  return true;
}
// However many resize events come, the layout is made once, at the next display frame.
function layoutAtNextFrame() {
  layoutPending = true;
  nextFrame();
}

// ---- What the strip says of the kept game: it cannot be kept, or it went on in another tab.
const CANNOT_KEEP = "This game cannot be kept across a reload: the browser refuses to store it.";
const OLDER_STAYS = "The browser refuses to drop what it kept: a reload will bring back an older position.";
const WENT_ON = "This game went on in another tab.";
kept.notices = {
  cannotKeep: (olderStays) => strip.stand(olderStays ? `${CANNOT_KEEP} ${OLDER_STAYS}` : CANNOT_KEEP),
  olderStays: () => strip.stand(OLDER_STAYS),
  wentOnElsewhere: () => strip.stand(WENT_ON, { label: "Follow it", run: () => location.reload() }),
  ownedHere: () => strip.withdraw(WENT_ON),
};

// ---- Keys. A key the game refuses (a flood beyond what anyone types) is said once a flood.
function typeKey(key) {
  if (game.state.step === STEP.ended) {
    if (AGAIN.has(key[0])) playAgain();
    return;
  }
  if (!game.key(key)) refusedKeys();
}
function refusedKeys() {
  ++counts.refused;
  say("Too many keys at once: the last ones were not typed.");
}
const say = (text) => strip.pass(text);
const keypad = createKeypad({ keypad: keypadElement, toggle: keypadToggle, typeKey, relayout: layout });
const pad = createBoardPad({ pad: document.getElementById("board-pad"), keypad: keypadElement,
                             refused: refusedKeys });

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
  reader.say(line);
}

// ---- The end: the replay question on the picture is answered no more, so a notice covers it,
// and Y, Enter, the keypad's Y and Enter, or a tap on the notice start another game.
const endNotice = document.getElementById("ended");
let endQuestion = null;
function ended(questionBox) {
  endQuestion = questionBox;
  endNotice.style.display = "flex";
  placeEndNotice();
  // A ring only when the game ended by a key: a tap on <N> shows none.
  document.getElementById("again").focus({ focusVisible: byKeyboard() });
  document.title = "The Zevra Game (ended)";
}
// Over the question's band of the picture, across its width, and at least a finger high; it
// grows downwards only, and begins a pixel below the question's top, so that its edge never
// touches the line above (the rating).
function placeEndNotice() {
  if (endQuestion === null) return;
  const [, y, , height] = endQuestion;
  const rect = pictureBox(visible);
  const top = Math.ceil(rect.top + y * rect.height / HEIGHT) + 1;
  place(endNotice, rect.left, top, rect.width, Math.max(height * rect.height / HEIGHT, 44));
}
const AGAIN = new Set([13, 89, 121]);
const playAgain = () => updates.startAfresh();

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
// A finger counts while it stays on the target it went down on, as the game tells targets apart.
const tapTarget = (event) => game.tapTargetAt(...canvasPoint(event), visible.width, visible.height);
onPress(visible, (event) => {
  const [x, y] = canvasPoint(event);
  event.preventDefault();
  focusGame();
  if (!game.click(x, y, visible.width, visible.height)) refusedKeys();
}, (down) => { const target = tapTarget(down); return (event) => tapTarget(event) === target; });
// The pointer shows where a click types something.
visible.addEventListener("pointermove", (event) => {
  const [x, y] = canvasPoint(event);
  visible.style.cursor = game.clickTargetAt(x, y, visible.width, visible.height) ? "pointer" : "";
});
window.addEventListener("resize", layoutAtNextFrame);
// The CSS lays the picture out; its box changing (a turn, the keypad, a notice) gives the
// canvas its pixels again.
new ResizeObserver(layoutAtNextFrame).observe(visible);
// The game takes the focus without a ring: the ring is for keyboard users, who get it as they
// move the focus (and keep it when a control they pressed gives the focus back).
function focusGame() {
  if (visible.matches(":focus-visible")) visible.blur();
  visible.focus({ focusVisible: false });
}
const backToGame = (action) => () => { action(); visible.focus(); };
if (fullScreen) fullButton.addEventListener("click", backToGame(toggleFullScreen));
keypadToggle.addEventListener("click", backToGame(() => keypad.show(!keypad.shown)));
coachToggle.addEventListener("click", backToGame(() => showCoach(!coachOn)));
// Another game: the page again, from the browser's cache (or the service worker's) offline;
// the notice's button or a press anywhere on it, begun on it once it was there (the tap on
// <N> that brought it takes no second answer from it), or the keyboard on its button.
onPress(endNotice, playAgain);
endNotice.addEventListener("click", (event) => { if (event.detail === 0) playAgain(); });

// ---- Start. A game that fails to start is index.html's to mend (zevraRecovery); what was
// mended before it started is said once.
function startFailed(reason) {
  if (game.module) say(`The game stopped: ${reason}.`);
  else window.zevraRecovery.failed(reason, say);
}
function start() {
  if (typeof window.createZevra !== "function") { startFailed("zevra.js did not load"); return; }
  const module = {
    zevraPage,
    onRuntimeInitialized() {
      started(module);
      window.zevra.mended = mended().then((text) => { if (text) say(text); return text; });
    },
    onAbort: (what) => startFailed(String(what)),
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };
  window.createZevra(module).catch((error) => startFailed(String(error)));
}

// What the page and the game did, for the test and for a look from the console.
window.zevra = {
  counts, game, kept, picture, touchesNow,
  screen: () => game.module ? game.screen() : null,
  get sleeps() { return game.sleeps; },
  get sleepingFor() { return game.sleepingFor; },
  get updateChecks() { return updates.checks; },
  longestKeyRun: () => game.longestKeyRun(),
  firstPromptMs: undefined,
  // Once the game runs: what was mended before it started, said (a promise of the words).
  mended: null,
};

const updates = watchForUpdates({
  notice: document.getElementById("update"), button: document.getElementById("update-now"),
  gameInProgress: () => kept.keys.length > 0 ||
    [STEP.source, STEP.destination, STEP.replay].includes(game.state.step),
  loaded: firstPrompt,
});
keypad.show(keypad.shown);
showCoach(coachOn);
focusGame();
start();
