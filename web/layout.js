// The layout: the picture at 4:3, as large as the page allows, and, when shown, the keypad at
// the bottom (portrait) or beside it (landscape); the controls in a strip below the picture,
// outside it. Keys, buttons and the picture stay out of the notch and the home bar.
export const CONTROLS = 48;

export function place(element, left, top, width, height) {
  element.style.left = left + "px"; element.style.top = top + "px";
  element.style.width = width + "px"; element.style.height = height + "px";
}

// The notch's and the home bar's insets (env(safe-area-inset-*), read through index.html's
// custom properties).
function safeArea() {
  const style = getComputedStyle(document.documentElement);
  const inset = (side) => parseFloat(style.getPropertyValue(`--safe-${side}`)) || 0;
  return { top: inset("top"), right: inset("right"), bottom: inset("bottom"), left: inset("left") };
}

// Places the picture, the keypad and the strip; gives the picture's size in CSS pixels.
export function arrange({ visible, keypad, controls }, keypadShown) {
  const safe = safeArea();
  const x0 = safe.left, y0 = safe.top;
  const w = window.innerWidth - safe.left - safe.right;
  const h = window.innerHeight - safe.top - safe.bottom;
  let area = { left: x0, top: y0, width: w, height: h - CONTROLS };
  let strip = { left: x0, top: y0 + h - CONTROLS };
  keypad.style.display = keypadShown ? "grid" : "none";
  if (keypadShown && h >= w) {
    // Portrait: the picture across the full width at the top, the keypad at the bottom within
    // a thumb's reach, six keys a row, and the strip between them.
    const pictureHeight = Math.ceil(w * 3 / 4);
    area = { left: x0, top: y0, width: w, height: pictureHeight };
    const rows = 3, padHeight = Math.min(h - CONTROLS - pictureHeight, rows * 76 + 12);
    place(keypad, x0, y0 + h - padHeight, w, padHeight);
    strip = { left: x0, top: y0 + h - padHeight - CONTROLS };
    keypad.style.gridTemplateColumns = "repeat(6, 1fr)";
    keypad.style.gridTemplateRows = `repeat(${rows}, 1fr)`;
  } else if (keypadShown) {
    // Landscape: the keypad beside the picture, three keys a row.
    const padWidth = Math.min(Math.max(168, Math.floor(w * 0.3)), 270);
    area = { left: x0, top: y0, width: w - padWidth, height: h - CONTROLS };
    place(keypad, x0 + w - padWidth, y0, padWidth, h - CONTROLS);
    keypad.style.gridTemplateColumns = "repeat(3, 1fr)";
    keypad.style.gridTemplateRows = "repeat(6, 1fr)";
  }
  const width = Math.floor(Math.min(area.width, area.height * 4 / 3));
  const height = Math.floor(width * 3 / 4);
  place(visible, area.left + Math.floor((area.width - width) / 2),
        area.top + Math.floor((area.height - height) / 2), width, height);
  place(controls, strip.left, strip.top, w, CONTROLS);
  return { width, height };
}
