// The band under the picture, where the picture's text is too small to read (index.html's CSS
// says where that is): in page text, the game's question with the line typed and its cursor,
// its message or rating, and at the destination prompt the peg that moves. All of it is what
// the game tells the page (its text lines and its state); the picture is left as it is.
import { STEP } from "./bridge.js";
import { movingPeg } from "./live.js";

export function createBand({ prompt, message, moving }) {
  let lines = { prompt: "", row: 0, cursor: -1, message: "" };
  let state = null;
  function show() {
    prompt.textContent = "";
    // Once the game has ended it asks nothing more (the end notice stands over its question).
    if (state?.step === STEP.ended) {
      message.textContent = lines.message;
      moving.textContent = "";
      return;
    }
    // The line from its first character: the screen's margin is no use here.
    const margin = lines.prompt.length - lines.prompt.trimStart().length;
    const cursor = lines.cursor - margin, text = lines.prompt.slice(margin);
    if (lines.cursor >= 0 && cursor >= 0) {
      // The cursor as a lit cell over the character it stands on (a space past the end).
      const cells = text.padEnd(cursor + 1, " ");
      const caret = document.createElement("span");
      caret.className = "caret";
      caret.textContent = cells[cursor];
      prompt.append(cells.slice(0, cursor), caret, cells.slice(cursor + 1).trimEnd());
    } else {
      prompt.textContent = text;
    }
    message.textContent = lines.message;
    moving.textContent = state ? movingPeg(state) : "";
  }
  return {
    // The game's text lines changed.
    textLines(told) { lines = told; show(); },
    // The game waits in a new state.
    stateShown(now) { state = now; show(); },
    get lines() { return lines; },
  };
}
