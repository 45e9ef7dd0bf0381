// A click or a tap on the canvas, in the canvas's own pixels: the game says what it types and
// where a click types something; the page works neither out.
import { game } from "./bridge.js";
import { onPress } from "./taps.js";

// `pressed` runs before the game is asked (the focus given back to it); `refused` when the
// game refused the keys (a flood).
export function listenToCanvas(visible, { pressed, refused }) {
  const canvasPoint = (event) => {
    const rect = visible.getBoundingClientRect();
    return [Math.floor((event.clientX - rect.left) * visible.width / rect.width),
            Math.floor((event.clientY - rect.top) * visible.height / rect.height)];
  };
  // A finger counts while it stays on the target it went down on, as the game tells them apart.
  const tapTarget = (event) =>
    game.tapTargetAt(...canvasPoint(event), visible.width, visible.height);
  onPress(visible, (event) => {
    const [x, y] = canvasPoint(event);
    event.preventDefault();
    pressed();
    if (!game.click(x, y, visible.width, visible.height)) refused();
  }, (down) => { const target = tapTarget(down); return (event) => tapTarget(event) === target; });
  // The pointer shows where a click types something.
  visible.addEventListener("pointermove", (event) => {
    const [x, y] = canvasPoint(event);
    visible.style.cursor = game.clickTargetAt(x, y, visible.width, visible.height) ? "pointer" : "";
  });
}
