// The layout is index.html's CSS, in place from the first paint and following the visible
// area as a phone turns; here only what CSS cannot do: the canvas's pixels for its box, and a
// box placed over a part of the picture.

export function place(element, left, top, width, height) {
  element.style.left = left + "px"; element.style.top = top + "px";
  element.style.width = width + "px"; element.style.height = height + "px";
}

// The picture's box as laid out, in CSS pixels (fractions kept).
export function pictureBox(visible) {
  const r = visible.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height };
}

// Gives the canvas as many pixels as the display has under its box; true when they changed
// (which clears the canvas).
export function fitCanvas(visible) {
  const { width, height } = pictureBox(visible);
  const ratio = window.devicePixelRatio || 1;
  const pixelsWide = Math.max(1, Math.round(width * ratio));
  const pixelsHigh = Math.max(1, Math.round(height * ratio));
  if (visible.width === pixelsWide && visible.height === pixelsHigh) return false;
  visible.width = pixelsWide; visible.height = pixelsHigh;
  return true;
}
