// Presses that mean what they say. A mouse or a pen acts as its button goes down. A finger
// acts as it lifts, on what was under it when it went down, and only when it was the one
// finger on the screen all along and never left what it went down on: a second finger, a
// pinch, a two-finger scroll, a slide away or a touch the browser takes back acts on nothing.
// While a finger is down on it, the element is lit (the class "touched").
const touching = new Set();
const waiting = new Map(); // pointerId -> { press, stays, element }
function drop(pointerId) {
  const press = waiting.get(pointerId);
  waiting.delete(pointerId);
  press?.element.classList.remove("touched");
  return press;
}
function dropAll() { for (const pointerId of [...waiting.keys()]) drop(pointerId); }
window.addEventListener("pointerdown", (event) => {
  if (event.pointerType !== "touch") return;
  touching.add(event.pointerId);
  if (touching.size > 1) dropAll();
}, { capture: true });
window.addEventListener("pointermove", (event) => {
  const press = waiting.get(event.pointerId);
  if (press && !press.stays(event)) drop(event.pointerId);
}, { capture: true });
for (const type of ["pointerup", "pointercancel"]) {
  window.addEventListener(type, (event) => {
    if (event.pointerType !== "touch") return;
    touching.delete(event.pointerId);
    const press = drop(event.pointerId);
    if (press && type === "pointerup" && press.stays(event)) press.press();
  }, { capture: true });
}
// A system gesture may take the touch back with no pointer event of its own: nothing counts.
window.addEventListener("touchcancel", () => { touching.clear(); dropAll(); }, { capture: true });

// Whether a point lies on the element as laid out.
const onElement = (element) => (event) => {
  const r = element.getBoundingClientRect();
  return event.clientX >= r.left && event.clientX < r.right && event.clientY >= r.top && event.clientY < r.bottom;
};

// Calls `action` with the pointerdown event of each press on `element`, when the press counts.
// `stays(down)` gives, for a finger, the test a later point passes while it is still on what it
// went down on (by default: on the element).
export function onPress(element, action, stays = () => onElement(element)) {
  element.addEventListener("pointerdown", (event) => {
    if (event.button !== 0) return;
    if (event.pointerType !== "touch") { action(event); return; }
    // The browser's own handling of the touch (a click, a focus) is left out: the press is ours.
    event.preventDefault();
    if (touching.size !== 1) return;
    waiting.set(event.pointerId, { press: () => action(event), stays: stays(event), element });
    element.classList.add("touched");
  });
}

// Whether the last thing the player did was a key (not a press): the focus ring is for them.
let keyLast = false;
window.addEventListener("keydown", () => { keyLast = true; }, { capture: true });
window.addEventListener("pointerdown", () => { keyLast = false; }, { capture: true });
export const byKeyboard = () => keyLast;

// What the test counts: fingers down now and presses waiting for their lift.
export const touchesNow = () => ({ touching: touching.size, waiting: waiting.size });
