// The page's script, an ES module, served bundled with the modules it imports as one
// (tools/bundle-page.mjs) and inlined so into dist/zevra.html (tools/inline-page.mjs). The page around the game: the picture fitted to the window, keys,
// taps and the keypad, what a screen reader hears, and the controls. What the game shows,
// where a click types and which step it is at come from the game, through the bridge
// (bridge.js); the page works out none of it.
import { STEP, game } from "./bridge.js";
import { kept } from "./kept.js";
import { createKeypad } from "./keypad.js";
import { mended } from "./mend.js";
import { fitCanvas } from "./layout.js";
import { createBand } from "./band.js";
import { createBoardPad } from "./board_pad.js";
import { listenToCanvas } from "./canvas_input.js";
import { createCoach } from "./coach.js";
import { createEndNotice } from "./end_notice.js";
import { createFrames } from "./frames.js";
import { createFullScreen } from "./full_screen.js";
import { keyOf } from "./keys.js";
import { createScreenReader } from "./live.js";
import { createPicture } from "./picture.js";
import { createStrip } from "./strip.js";
import { touchesNow } from "./taps.js";
import { watchForUpdates } from "./updates.js";

const visible = document.getElementById("screen");
const strip = createStrip(document.getElementById("notice"));

// What the page has done, for its test: layouts made, pictures drawn, keys refused.
const counts = { layouts: 0, frames: 0, pictures: 0, refused: 0, pauses: [] };
const picture = createPicture(visible, counts);

let promptReached;
const firstPrompt = new Promise((reached) => { promptReached = reached; });

// ---- The page's controls (the keypad, the pad of holes, the band, the coach, the live region,
// the end notice, full screen, the updates) are made once the first picture is shown, so that
// nothing of them comes before it; or sooner, when the game needs one first (a kept game,
// replayed at once, tells its state and its new game before any display frame).
let made = null;
function controls() {
  if (made) return made;
  const keypadElement = document.getElementById("keypad");
  const keypadToggle = document.getElementById("keypad-toggle");
  const fullButton = document.getElementById("full");
  const coachToggle = document.getElementById("coach-toggle");
  const band = createBand({ prompt: document.getElementById("band-prompt"),
                           message: document.getElementById("band-message"),
                           moving: document.getElementById("band-moving") });
  const reader = createScreenReader({
    live: document.getElementById("live"), visible,
    coachSaying: () => coach.saying(),
    textLines: () => band.lines,
  });
  const keypad = createKeypad({ keypad: keypadElement, toggle: keypadToggle, typeKey, relayout: layout });
  const pad = createBoardPad({ pad: document.getElementById("board-pad"), keypad: keypadElement,
                               refused: refusedKeys });
  const fullScreen = createFullScreen(fullButton);
  const coach = createCoach({ toggle: coachToggle, line: document.getElementById("coach-line"),
                              store: () => kept.store(), game, reader });
  const endNotice = createEndNotice({ notice: document.getElementById("ended"),
                                     again: document.getElementById("again"), visible, playAgain });
  const updates = watchForUpdates({
    notice: document.getElementById("update"), button: document.getElementById("update-now"),
    gameInProgress: () => kept.keys.length > 0 ||
      [STEP.source, STEP.destination, STEP.replay].includes(game.state.step),
    loaded: firstPrompt,
  });
  made = { band, reader, keypad, pad, fullScreen, coach, endNotice, updates };
  // Every page control gives the focus back to the game, so that typed keys and Enter reach it.
  const backToGame = (action) => () => { action(); visible.focus(); };
  if (fullScreen) fullButton.addEventListener("click", backToGame(() => fullScreen.toggle()));
  keypadToggle.addEventListener("click", backToGame(() => keypad.show(!keypad.shown)));
  coachToggle.addEventListener("click", backToGame(() => coach.show(!coach.on)));
  keypad.show(keypad.shown);
  coach.show(coach.on);
  // What the game said before the controls were there.
  if (game.state.step !== STEP.starting) {
    reader.stateShown();
    band.stateShown(game.state);
    pad.stateShown(game.state);
  }
  if (textLinesTold) band.textLines(textLinesTold);
  return made;
}

// The game's calls into the page.
let textLinesTold = null;
const zevraPage = {
  showFrame(indices, palette, rects, colour, boxes, plainColour) {
    window.zevra.firstFrameMs ??= performance.now();
    picture.take(indices, palette, rects, colour, boxes, plainColour);
    frames.next();
  },
  sleep: (milliseconds) => game.sleep(milliseconds),
  holdFrame: () => frames.hold(),
  state(step, pegs, sourceHole) {
    game.state = { step, pegs, sourceHole };
    if (kept.replaying) kept.replayed();
    if (window.zevra.firstPromptMs === undefined) {
      // What it took to get here: a kept game replayed sleeps not once and shows one frame.
      window.zevra.beforeFirstPrompt = { sleeps: game.sleeps, frames: counts.frames };
      window.zevra.firstPromptMs = performance.now();
      promptReached();
    }
    // (Controls made now show the state as they are made.)
    if (!made) { controls(); return; }
    made.reader.stateShown();
    made.band.stateShown(game.state);
    made.pad.stateShown(game.state);
  },
  textLines(prompt, row, cursor, message) {
    textLinesTold = { prompt, row, cursor, message };
    if (made) made.band.textLines(textLinesTold);
  },
  // The first pauses the game asked for and how long each lasted, in microseconds.
  paused(asked, waited) { if (counts.pauses.length < 256) counts.pauses.push({ asked, waited }); },
  jumped(from, over, into, pegsLeft) {
    if (!kept.replaying) controls().reader.jumped(from, over, into, pegsLeft);
  },
  keyReceived: (character, scanCode) => kept.received(character, scanCode),
  newGame() {
    const afterReplayQuestion = game.state.step === STEP.replay;
    kept.newGame(afterReplayQuestion);
    // Y while a new build waits: the new game goes on in it (the kept record is the new game).
    if (afterReplayQuestion) controls().updates.startAfreshIfNew();
  },
  ended: (status, questionBox) => {
    const { endNotice, updates } = controls();
    kept.end();
    endNotice.ended(questionBox);
    updates.check();
  },
  coachLine: (line) => controls().coach.says(line),
};
// The game runs: a kept game is replayed at once, then the keys and taps that came early.
function started(module) {
  game.module = module;
  const early = game.early.splice(0);
  const typedEarly = () => { for (const call of early) game.deliver(call); };
  if (!kept.replay(module, typedEarly)) typedEarly();
  layout();
}

// ---- The canvas given its pixels for the box the CSS gives it; true when it was, and so the
// picture drawn again.
function layout() {
  frames.laidOut();
  ++counts.layouts;
  made?.endNotice.place();
  // A canvas given a new size is cleared: the picture is drawn again in the same task.
  if (!fitCanvas(visible)) return false;
  picture.redraw();
  return true;
}
const frames = createFrames({ layout, draw: () => picture.draw(), shown: () => {
  if (!window.zevra.firstFrameMs || window.zevra.firstPictureMs !== undefined) return;
  window.zevra.firstPictureMs = performance.now();
  // For the page's test: whether the controls were made before it.
  window.zevra.beforeFirstPicture = { controls: made !== null };
  // After this display frame's drawing, in a task of its own.
  setTimeout(controls);
} });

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
    if (controls().endNotice.answers(key[0])) playAgain();
    return;
  }
  if (!game.key(key)) refusedKeys();
}
function refusedKeys() {
  ++counts.refused;
  say("Too many keys at once: the last ones were not typed.");
}
const say = (text) => strip.pass(text);
function playAgain() { controls().updates.startAfresh(); }

// ---- Events.
window.addEventListener("keydown", (event) => {
  const enter = event.key === "Enter";
  if ((event.key === "F11" || (event.altKey && enter)) && controls().fullScreen) {
    event.preventDefault();
    if (!event.repeat) made.fullScreen.toggle();
    return;
  }
  if (event.target instanceof HTMLButtonElement && (enter || event.key === " ")) return;
  const key = keyOf(event);
  if (key) {
    event.preventDefault();
    typeKey(key);
  }
});
listenToCanvas(visible, { pressed: () => focusGame(), refused: () => refusedKeys() });
window.addEventListener("resize", () => frames.layoutAtNext());
// The CSS lays the picture out; its box changing (a turn, the keypad, a notice) gives the
// canvas its pixels again.
new ResizeObserver(() => frames.layoutAtNext()).observe(visible);
// The game takes the focus without a ring: the ring is for keyboard users, who get it as they
// move the focus (and keep it when a control they pressed gives the focus back).
function focusGame() {
  if (visible.matches(":focus-visible")) visible.blur();
  visible.focus({ focusVisible: false });
}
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
  // The WebAssembly the page's head asked for as it was read (the one-file page has it inside
  // zevra.js instead).
  if (window.zevraWasm) {
    module.instantiateWasm = (imports, received) => {
      window.zevraWasm.then((compiled) => WebAssembly.instantiate(compiled, imports))
        .then((instance) => received(instance), (error) => startFailed(String(error)));
      return {};
    };
  }
  window.createZevra(module).catch((error) => startFailed(String(error)));
}

// What the page and the game did, for the test and for a look from the console.
window.zevra = {
  counts, game, kept, picture, touchesNow,
  screen: () => game.module ? game.screen() : null,
  get sleeps() { return game.sleeps; },
  get sleepingFor() { return game.sleepingFor; },
  get updateChecks() { return made ? made.updates.checks : 0; },
  longestKeyRun: () => game.longestKeyRun(),
  firstPromptMs: undefined,
  // Once the game runs: what was mended before it started, said (a promise of the words).
  mended: null,
};

// The canvas's pixels for its box before the game's first picture, which is drawn at them.
layout();
focusGame();
start();
