// Presses that mean what they say. A mouse or a pen acts as its button goes down. A finger
// acts as it lifts, on what was under it when it went down, and only when it was the one
// finger on the screen all along: a second finger, a pinch or a two-finger scroll acts on
// nothing.
const touching = new Set();
const waiting = new Map(); // pointerId -> what its lift will do
window.addEventListener("pointerdown", (event) => {
  if (event.pointerType !== "touch") return;
  touching.add(event.pointerId);
  if (touching.size > 1) waiting.clear();
}, { capture: true });
for (const type of ["pointerup", "pointercancel"]) {
  window.addEventListener(type, (event) => {
    if (event.pointerType !== "touch") return;
    touching.delete(event.pointerId);
    const press = waiting.get(event.pointerId);
    waiting.delete(event.pointerId);
    if (press && type === "pointerup") press();
  }, { capture: true });
}

// Calls `action` with the pointerdown event of each press on `element`, when the press counts.
export function onPress(element, action) {
  element.addEventListener("pointerdown", (event) => {
    if (event.button !== 0) return;
    if (event.pointerType !== "touch") { action(event); return; }
    // The browser's own handling of the touch (a click, a focus) is left out: the press is ours.
    event.preventDefault();
    if (touching.size === 1) waiting.set(event.pointerId, () => action(event));
  });
}

// What the test counts: fingers down now and presses waiting for their lift.
export const touchesNow = () => ({ touching: touching.size, waiting: waiting.size });
