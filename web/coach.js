// The coach, off unless the player turns it on (and remembered): the game says in the strip,
// and to a screen reader, whether the board can still be won. Off, it works out nothing.
const COACH = "zevra-coach";

export function createCoach({ toggle, line, store, game, reader }) {
  const coach = {
    on: store()?.getItem(COACH) === "on",
    show(on) {
      coach.on = on;
      toggle.setAttribute("aria-pressed", String(on));
      try { store()?.setItem(COACH, on ? "on" : "off"); } catch { /* not kept: still works */ }
      game.coach(on);
    },
    says(text) {
      line.textContent = text;
      reader.say(text);
    },
    // What a screen reader is told the coach says now.
    saying: () => (coach.on ? line.textContent : ""),
  };
  return coach;
}
