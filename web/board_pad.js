// The pad of holes: the board's 15 holes as keys a finger's size, in the keypad's place while
// the game asks for a hole (the blank hole, a source, a destination). A tap on one chooses it as
// the game offers it (bridge.js: its number typed on a fresh line); which holes hold pegs and
// the peg that moves are the game's state. A key in its corner shows the keypad instead, for
// any other number, and one on the keypad brings the holes back.
import { STEP, game, holdsPeg } from "./bridge.js";
import { HOLES } from "./game_tables.js";
import { onPress } from "./taps.js";

// A press by a finger, a mouse or the keyboard (a click with no pointer behind it).
function pressed(button, action) {
  onPress(button, (event) => { event.preventDefault(); action(); });
  button.addEventListener("click", (event) => { if (event.detail === 0) action(); });
}

export function createBoardPad({ pad, keypad, refused }) {
  const holes = [];
  // Row r of the board holds r holes, from the apex; each spans two of the pad's ten columns.
  for (let row = 1, hole = 1; hole <= HOLES; ++row) {
    for (let k = 0; k < row && hole <= HOLES; ++k, ++hole) {
      const button = document.createElement("button");
      const chosen = hole;
      button.textContent = String(hole);
      button.style.gridRow = String(row);
      button.style.gridColumn = `${6 - row + 2 * k} / span 2`;
      pressed(button, () => {
        if (game.holesOffered() && !game.chooseHole(chosen)) refused();
      });
      holes.push(button);
      pad.appendChild(button);
    }
  }
  let keysAsked = false;
  const toKeys = document.createElement("button");
  toKeys.id = "to-keys";
  toKeys.textContent = "Keys";
  toKeys.style.gridRow = "1";
  toKeys.style.gridColumn = "1 / span 3";
  const toHoles = document.createElement("button");
  toHoles.id = "to-holes";
  toHoles.textContent = "Holes";
  pad.appendChild(toKeys);
  keypad.appendChild(toHoles);

  let state = game.state;
  function show() {
    const offered = game.holesOffered();
    // Before the first question (the title) the holes stand ready; once the game asks for no
    // hole (the replay question) the keypad has its Y and N.
    const panel = keysAsked || (state.step !== STEP.starting && !offered) ? "keys" : "holes";
    document.documentElement.dataset.panel = panel;
    toHoles.hidden = !offered;
    for (const [i, button] of holes.entries()) {
      const hole = i + 1, peg = holdsPeg(state.pegs, hole);
      button.classList.toggle("peg", peg);
      button.classList.toggle("moving", state.step === STEP.destination && state.sourceHole === hole);
      button.setAttribute("aria-label", `${hole}, ${peg ? "peg" : "empty"}`);
    }
  }
  pressed(toKeys, () => { keysAsked = true; show(); });
  pressed(toHoles, () => { keysAsked = false; show(); });
  show();
  return {
    // The game waits in a new state.
    stateShown(now) { state = now; show(); },
  };
}
