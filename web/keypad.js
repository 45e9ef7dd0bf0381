// The keypad for devices without a keyboard: each button types its key. Shown at first on a
// device whose pointer is a finger (index.html decides before the first paint), and at the
// first touch anywhere but on its own toggle.
import { KEYPAD } from "./game_tables.js";
import { onPress } from "./taps.js";

// Fills the keypad's element with its keys; `typeKey` types one, `relayout` places it anew.
export function createKeypad({ keypad, toggle, typeKey, relayout }) {
  // The game's own keys, each showing what the table gives and named by its name.
  for (const [shown, name, key] of KEYPAD) {
    const button = document.createElement("button");
    button.textContent = shown;
    button.setAttribute("aria-label", name);
    onPress(button, (event) => {
      event.preventDefault();
      typeKey(key);
    });
    // A keyboard or a screen reader presses it with a click.
    button.addEventListener("click", (event) => { if (event.detail === 0) typeKey(key); });
    keypad.appendChild(button);
  }
  const state = {
    shown: document.documentElement.dataset.keypad === "on",
    show(shown) {
      state.shown = shown;
      document.documentElement.dataset.keypad = shown ? "on" : "off";
      toggle.setAttribute("aria-pressed", String(shown));
      relayout();
    },
  };
  window.addEventListener("touchstart", (event) => {
    if (!state.shown && !toggle.contains(event.target)) state.show(true);
  }, { once: true, passive: true });
  return state;
}
