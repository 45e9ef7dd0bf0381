// The keys the game reads from the keyboard: characters typed without Ctrl, Alt or Meta,
// Enter, Backspace and Esc, as [character, scan code]. Every other key keeps its meaning in
// the browser.
const CONTROL = { Enter: 13, Backspace: 8, Escape: 27 };

export function keyOf(event) {
  if (event.ctrlKey || event.metaKey || event.altKey) return null;
  if (event.key.length === 1) {
    const code = event.key.charCodeAt(0);
    return code >= 32 && code <= 126 ? [code, 0] : null;
  }
  return event.key in CONTROL ? [CONTROL[event.key], 0] : null;
}
