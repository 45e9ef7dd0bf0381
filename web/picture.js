// The picture: enlarged by whole numbers with nearest-neighbour first, then fitted smoothly,
// so it stays crisp at any size; the typing cursor drawn over it, never into the screen.
// A frame redraws only the parts of the screen that changed (and the cursor's old cells), as
// the game tells them; a picture drawn whole (the first, a new colour, a canvas of a new size)
// is its plain colour filled, with the parts that show another drawn over it.
import { game } from "./bridge.js";
import { HEIGHT, WIDTH } from "./game_tables.js";

// A changed part is fitted from this many screen pixels around it, so that the smoothing
// beyond its edge reads the same pixels as when the whole picture is fitted; the canvas takes
// it one screen pixel beyond the change, where the smoothing can reach.
const MARGIN = 4, REACH = 1;

const MOST_PARTS = 16;
const union = (a, b) => [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])];
const cssColour = (rgb) => "#" + rgb.toString(16).padStart(6, "0");
// A colour 0xRRGGBB as an opaque pixel of an image's words, in this machine's byte order.
const LITTLE_ENDIAN = new Uint8Array(Uint32Array.of(1).buffer)[0] === 1;
const pixelWord = (rgb) => (LITTLE_ENDIAN
  ? 0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >>> 16) & 0xff)
  : (rgb << 8) | 0xff) >>> 0;

export function createPicture(visible, counts) {
  const native = document.createElement("canvas");
  native.width = WIDTH; native.height = HEIGHT;
  const nativeContext = native.getContext("2d");
  const image = nativeContext.createImageData(WIDTH, HEIGHT);
  // The image's pixels a word each: R, G, B and A in memory order.
  const pixels = new Uint32Array(image.data.buffer);
  const prescaled = document.createElement("canvas");
  let palette = [];
  let cursor = { rects: [], colour: 0 }, shownCursor = cursor;
  // What the canvas lacks: everything (true), or the boxes of the screen [x0, y0, x1, y1).
  let stale = true;
  let fittedWidth = 0, fittedHeight = 0, factor = [1, 1];

  // The screen as the game last gave it, taken in at the next frame drawn (off the game's
  // turn): the boxes of it that changed since the one drawn and, for a picture drawn whole,
  // the colour it is drawn over (the boxes are then where it shows another).
  const latest = new Uint8Array(WIDTH * HEIGHT);
  let taken = false, takenBoxes = [], takenPlain = -1;
  // The plain colour of the picture drawn last, and the parts that show another.
  let plain = 0, parts = [];

  // A new screen (or only the cursor, when indices is null) from the game.
  function take(indices, colours, rects, colour, boxes, plainColour) {
    ++counts.frames;
    if (indices !== null) {
      // A picture replaced before any display frame drew it was never seen.
      if (taken) counts.unseen = (counts.unseen ?? 0) + 1;
      latest.set(indices);
      palette = Array.from(colours);
      if (plainColour >= 0) { takenPlain = plainColour; takenBoxes = []; }
      for (let i = 0; i < boxes.length; i += 4)
        takenBoxes.push([boxes[i], boxes[i + 1], boxes[i + 2] + boxes[i], boxes[i + 3] + boxes[i + 1]]);
      taken = true;
    }
    cursor = { rects: Array.from(rects), colour };
  }
  // The screen taken since the last frame goes into the picture: what changed of it, or its
  // plain colour and the parts that show another.
  function takeIn() {
    taken = false;
    if (takenPlain >= 0) {
      nativeContext.fillStyle = cssColour(palette[takenPlain & 15]);
      nativeContext.fillRect(0, 0, WIDTH, HEIGHT);
      plain = takenPlain;
      parts = takenBoxes;
      stale = true;
    } else {
      // A picture drawn in parts since: theirs too (past a few, the box around them all, which
      // at worst is the whole screen).
      parts.push(...takenBoxes);
      if (parts.length > MOST_PARTS) parts = [parts.reduce(union)];
    }
    const words = palette.map(pixelWord);
    for (const [x0, y0, x1, y1] of takenBoxes) {
      for (let y = y0; y < y1; ++y)
        for (let i = y * WIDTH + x0, end = y * WIDTH + x1; i < end; ++i) pixels[i] = words[latest[i] & 15];
      nativeContext.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
    }
    if (stale !== true) stale.push(...takenBoxes);
    takenBoxes = [];
    takenPlain = -1;
  }

  // From screen pixels to the canvas's, as the whole picture is fitted.
  const toCanvasX = (x) => x * visible.width / WIDTH, toCanvasY = (y) => y * visible.height / HEIGHT;
  function cursorBoxes(rects) {
    const boxes = [];
    for (let i = 0; i < rects.length; i += 4) {
      const x0 = Math.round(toCanvasX(rects[i])), y0 = Math.round(toCanvasY(rects[i + 1]));
      const x1 = Math.round(toCanvasX(rects[i] + rects[i + 2]));
      const y1 = Math.round(toCanvasY(rects[i + 1] + rects[i + 3]));
      boxes.push([x0, y0, x1 - x0, y1 - y0]);
    }
    return boxes;
  }
  // The enlarged screen's part [x0, y0, x1, y1) made again from the screen, with the margin
  // a fit of it reads: the enlargement holds what a fit reads wherever it reads, and needs no
  // filling where nothing is fitted.
  function prescale([bx0, by0, bx1, by1]) {
    const x0 = Math.max(0, bx0 - MARGIN), y0 = Math.max(0, by0 - MARGIN);
    const x1 = Math.min(WIDTH, bx1 + MARGIN), y1 = Math.min(HEIGHT, by1 + MARGIN);
    const [px, py] = factor, p = prescaled.getContext("2d");
    p.imageSmoothingEnabled = false;
    p.drawImage(native, x0, y0, x1 - x0, y1 - y0, x0 * px, y0 * py, (x1 - x0) * px, (y1 - y0) * py);
  }
  // The canvas's pixels over the screen's part [x0, y0, x1, y1), fitted again.
  function fit(v, [x0, y0, x1, y1]) {
    const [px, py] = factor;
    const sx0 = Math.max(0, x0 - MARGIN), sy0 = Math.max(0, y0 - MARGIN);
    const sx1 = Math.min(WIDTH, x1 + MARGIN), sy1 = Math.min(HEIGHT, y1 + MARGIN);
    const cx0 = Math.max(0, Math.floor(toCanvasX(x0 - REACH))), cy0 = Math.max(0, Math.floor(toCanvasY(y0 - REACH)));
    const cx1 = Math.min(visible.width, Math.ceil(toCanvasX(x1 + REACH)));
    const cy1 = Math.min(visible.height, Math.ceil(toCanvasY(y1 + REACH)));
    v.save();
    v.beginPath();
    v.rect(cx0, cy0, cx1 - cx0, cy1 - cy0);
    v.clip();
    v.drawImage(prescaled, sx0 * px, sy0 * py, (sx1 - sx0) * px, (sy1 - sy0) * py,
                toCanvasX(sx0), toCanvasY(sy0), toCanvasX(sx1) - toCanvasX(sx0), toCanvasY(sy1) - toCanvasY(sy0));
    v.restore();
    counts.fittedPixels = (counts.fittedPixels ?? 0) + (cx1 - cx0) * (cy1 - cy0);
  }
  function draw() {
    if (!game.module) return;
    if (taken) takeIn();
    const v = visible.getContext("2d");
    v.imageSmoothingEnabled = true;
    v.imageSmoothingQuality = "high";
    if (fittedWidth !== visible.width || fittedHeight !== visible.height) {
      ++counts.pictures;
      factor = game.prescale(visible.width, visible.height);
      if (prescaled.width !== WIDTH * factor[0]) prescaled.width = WIDTH * factor[0];
      if (prescaled.height !== HEIGHT * factor[1]) prescaled.height = HEIGHT * factor[1];
      fittedWidth = visible.width; fittedHeight = visible.height;
      stale = true;
    }
    // The parts to fit again: all of them when drawn whole (over the plain colour: a plain
    // colour fitted smoothly is that colour, and only the parts that show another need the
    // costly drawing), else what changed and the cursor's old cells.
    let again = parts;
    if (stale === true) {
      v.fillStyle = cssColour(palette[plain & 15] ?? 0);
      v.fillRect(0, 0, visible.width, visible.height);
    } else {
      again = [...stale];
      for (let i = 0; i < shownCursor.rects.length; i += 4) {
        const [x, y, w, h] = shownCursor.rects.slice(i, i + 4);
        if (w > 0 && h > 0) again.push([x, y, x + w, y + h]);
      }
    }
    // Every part enlarged before any is fitted: the smooth fit reads the enlargement as a
    // whole, made ready once after each change to it.
    for (const part of again) prescale(part);
    for (const part of again) fit(v, part);
    stale = [];
    v.fillStyle = cssColour(cursor.colour);
    for (const [x, y, w, h] of cursorBoxes(cursor.rects)) v.fillRect(x, y, w, h);
    shownCursor = cursor;
  }
  // The canvas was given its size again, which clears it: the whole picture is drawn again.
  function redraw() {
    stale = true;
    draw();
  }
  // The whole-number enlargement the picture is drawn with now, the screen it was drawn from
  // (RGBA) and the cursor's boxes on the canvas and their colour, for a look from the console
  // and for the page's test.
  const enlargement = () => [prescaled.width / WIDTH, prescaled.height / HEIGHT];
  const screenDrawn = () => nativeContext.getImageData(0, 0, WIDTH, HEIGHT).data;
  const cursorDrawn = () => ({ boxes: cursorBoxes(shownCursor.rects), colour: cssColour(shownCursor.colour) });
  return { take, draw, redraw, enlargement, screenDrawn, cursorDrawn };
}
