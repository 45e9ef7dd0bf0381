// What the picture says, for screen readers: each new line of the prompt rows (from row 11
// down) as it appears, and, while the board is shown, which holes hold pegs and, at the
// destination prompt, which peg moves.
import { HOLES, STEP, game, holdsPeg } from "./bridge.js";

export function description({ step, pegs, sourceHole }) {
  if (step === STEP.starting || step === STEP.blankHole) return "The Zevra Game";
  const held = [];
  for (let hole = 1; hole <= HOLES; ++hole) if (holdsPeg(pegs, hole)) held.push(hole);
  const empty = HOLES - held.length;
  let text = `The Zevra Game. Pegs in holes ${held.join(", ") || "none"}; ` +
             `${empty} ${empty === 1 ? "hole" : "holes"} empty.`;
  if (step === STEP.destination && sourceHole > 0) text += ` Moving the peg in hole ${sourceHole}.`;
  return text;
}

// `live` is the region a screen reader reads out, `visible` the picture it describes;
// `coachSaying` gives the coach's line when it is on ("" otherwise).
export function createScreenReader({ live, visible, coachSaying }) {
  let spoken = [];
  return {
    // The game reached a new step or wait: what is new on the screen is said.
    stateShown() {
      const text = game.screenText();
      const lines = [];
      for (let row = 0; row < 25; ++row) lines.push(text.substr(row * 80, 80).trimEnd());
      const news = lines.filter((line, row) => row >= 11 && line !== "" && line !== spoken[row]);
      spoken = lines;
      // The coach's line, when it is on, is said with each new prompt.
      const coach = coachSaying();
      if (news.length > 0 && coach !== "") news.push(coach);
      if (news.length > 0) live.textContent = news.join(". ");
      visible.setAttribute("aria-label", description(game.state));
    },
    say(line) {
      if (line !== "") live.textContent = line;
    },
  };
}
