// What the picture says, for screen readers: each new line of the prompt rows (from row 11
// down) as it appears, each jump made, and, while the board is shown, which holes hold pegs
// and, at the destination prompt, which peg moves.
import { STEP, game, holdsPeg } from "./bridge.js";
import { HOLES } from "./game_tables.js";

// At the destination prompt, the peg chosen to move ("" at any other step). The game also asks
// where to from a hole without a peg, when one of its landing holes is empty: that is said.
export function movingPeg({ step, pegs, sourceHole }) {
  if (step !== STEP.destination || sourceHole <= 0) return "";
  return holdsPeg(pegs, sourceHole) ? `Moving the peg in hole ${sourceHole}.`
                                    : `Moving from hole ${sourceHole}, which holds no peg.`;
}

// A jump the game made, in words.
export function jumpSaid(from, over, into, pegsLeft) {
  return `The peg in ${from} jumped over ${over} into ${into}; ` +
         `${pegsLeft} ${pegsLeft === 1 ? "peg" : "pegs"} left.`;
}

// Lines said one after another: runs of spaces as one, and a full stop only after a line that
// does not end in its own punctuation.
export function spoken(lines) {
  return lines.map((line) => line.replace(/\s+/g, " ").trim()).filter((line) => line !== "")
    .map((line) => (/[.?!:;]$/.test(line) ? line : line + ".")).join(" ");
}

export function description({ step, pegs, sourceHole }) {
  if (step === STEP.starting || step === STEP.blankHole) return "The Zevra Game";
  const held = [];
  for (let hole = 1; hole <= HOLES; ++hole) if (holdsPeg(pegs, hole)) held.push(hole);
  const empty = HOLES - held.length;
  const moving = movingPeg({ step, pegs, sourceHole });
  return `The Zevra Game. Pegs in holes ${held.join(", ") || "none"}; ` +
         `${empty} ${empty === 1 ? "hole" : "holes"} empty.` + (moving ? " " + moving : "");
}

// `live` is the region a screen reader reads out, `visible` the picture it describes;
// `coachSaying` gives the coach's line when it is on ("" otherwise); `textLines` the game's
// text lines (the row it asks on and its cursor).
export function createScreenReader({ live, visible, coachSaying, textLines }) {
  // The screen's lines as last said, how far it had scrolled then, and the row it asked on.
  let said = [], saidScrolls = 0, saidAsked = -1;
  let jump = "";
  // A text said again is said anew: the region's text changes (by a no-break space, which is not
  // read), or a screen reader would not read it again.
  let lastSaid = "";
  function announce(text) {
    live.textContent = text === lastSaid && !live.textContent.endsWith("\u00a0") ? text + "\u00a0" : text;
    lastSaid = text;
  }
  return {
    // The game reached a new step or wait: what is new on the screen is said, after the jump
    // that led here. On the row the game asks on, only what stands before the cursor is the
    // question: a question asked again over a line typed before it is no news.
    stateShown() {
      const text = game.screenText(), { row: askedRow, cursor } = textLines();
      const lines = [];
      for (let row = 0; row < 25; ++row) {
        const line = text.substr(row * 80, 80);
        lines.push((row + 1 === askedRow && cursor >= 0 ? line.slice(0, cursor) : line).trimEnd());
      }
      // Lines the screen scrolled up since were said where they stood then: each line is
      // news unless it was said at its place before the scroll (the question asked then, with
      // the line typed after it), so that a message repeated on the next row is said again.
      const scrolls = game.screenScrolls(), moved = Math.max(0, scrolls - saidScrolls);
      const before = said.slice(moved), asked = saidAsked - moved;
      const old = (line, row) => line === before[row] ||
        (row === asked && before[row] !== "" && line.startsWith(before[row]));
      const news = lines.filter((line, row) => row >= 11 && line !== "" && !old(line, row));
      said = lines;
      saidScrolls = scrolls;
      saidAsked = cursor >= 0 ? askedRow - 1 : -1;
      if (jump !== "") news.unshift(jump);
      jump = "";
      // The coach's line, when it is on, is said with each new prompt.
      const coach = coachSaying();
      if (news.length > 0 && coach !== "") news.push(coach);
      if (news.length > 0) announce(spoken(news));
      visible.setAttribute("aria-label", description(game.state));
    },
    // A jump made: said with what the screen says next.
    jumped(from, over, into, pegsLeft) { jump = jumpSaid(from, over, into, pegsLeft); },
    say(line) {
      if (line !== "") announce(spoken([line]));
    },
  };
}
