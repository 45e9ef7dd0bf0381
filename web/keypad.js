// The keypad for devices without a keyboard: each button types its key. Shown at first on a
// device whose pointer is a finger (index.html decides before the first paint), and at the
// first touch anywhere but on its own toggle.
import { onPress } from "./taps.js";

const PAD = [["1", [49, 0]], ["2", [50, 0]], ["3", [51, 0]], ["4", [52, 0]], ["5", [53, 0]],
             ["6", [54, 0]], ["7", [55, 0]], ["8", [56, 0]], ["9", [57, 0]], ["0", [48, 0]],
             [".", [46, 0]], ["-", [45, 0]], ["Backspace", [8, 0], "\u232b"],
             ["Clear", [27, 0]], ["Enter", [13, 0], "\u23ce"], ["Y", [89, 0]], ["N", [78, 0]]];

// Fills the keypad's element with its keys; `typeKey` types one, `relayout` places it anew.
export function createKeypad({ keypad, toggle, typeKey, relayout }) {
  for (const [name, key, shown] of PAD) {
    const button = document.createElement("button");
    button.textContent = shown || name;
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
