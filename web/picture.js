// The picture: enlarged by whole numbers with nearest-neighbour first, then fitted smoothly,
// so it stays crisp at any size; the typing cursor drawn over it, never into the screen.
// A frame redraws only the part of the screen that changed (and the cursor's old cells): the
// whole picture is fitted again only when the canvas changed size or every pixel did.
import { HEIGHT, WIDTH, game } from "./bridge.js";

// A changed part is fitted from this many screen pixels around it, so that the smoothing
// beyond its edge reads the same pixels as when the whole picture is fitted; the canvas takes
// it one screen pixel beyond the change, where the smoothing can reach.
const MARGIN = 4, REACH = 1;

export function createPicture(visible, counts) {
  const native = document.createElement("canvas");
  native.width = WIDTH; native.height = HEIGHT;
  const nativeContext = native.getContext("2d");
  const image = nativeContext.createImageData(WIDTH, HEIGHT);
  const prescaled = document.createElement("canvas");
  // The screen as last taken, to find what a new one changed.
  const shown = new Uint8Array(WIDTH * HEIGHT);
  let shownPalette = [];
  let cursor = { rects: [], colour: 0 }, shownCursor = cursor;
  // What the canvas lacks: everything (true), a box of the screen [x0, y0, x1, y1), or nothing.
  let stale = true;
  let fittedWidth = 0, fittedHeight = 0, factor = [1, 1];

  // The screen as the game last gave it, taken in at the next frame drawn (off the game's turn).
  const latest = new Uint8Array(WIDTH * HEIGHT);
  let latestPalette = [], taken = false;

  // The box of the screen where the latest screen differs from the one shown, or null; rows
  // compared four pixels at a time.
  const latestWords = new Uint32Array(latest.buffer), shownWords = new Uint32Array(shown.buffer);
  const ROW_WORDS = WIDTH / 4;
  function changedBox() {
    let y0 = -1, y1 = -1, x0 = WIDTH, x1 = 0;
    for (let y = 0; y < HEIGHT; ++y) {
      const row = y * ROW_WORDS;
      let first = -1, last = -1;
      for (let w = 0; w < ROW_WORDS; ++w) if (latestWords[row + w] !== shownWords[row + w]) { first = w; break; }
      if (first < 0) continue;
      for (let w = ROW_WORDS - 1; w >= first; --w) if (latestWords[row + w] !== shownWords[row + w]) { last = w; break; }
      if (y0 < 0) y0 = y;
      y1 = y + 1;
      x0 = Math.min(x0, first * 4); x1 = Math.max(x1, last * 4 + 4);
    }
    return y0 < 0 ? null : [x0, y0, x1, y1];
  }
  const union = (a, b) => [Math.min(a[0], b[0]), Math.min(a[1], b[1]),
                           Math.max(a[2], b[2]), Math.max(a[3], b[3])];

  // A new screen (or only the cursor, when indices is null) from the game.
  function take(indices, palette, rects, colour) {
    ++counts.frames;
    if (indices !== null) {
      // A picture replaced before any display frame drew it was never seen.
      if (taken) counts.unseen = (counts.unseen ?? 0) + 1;
      latest.set(indices);
      latestPalette = Array.from(palette);
      taken = true;
    }
    cursor = { rects: Array.from(rects), colour };
  }
  // The screen taken since the last frame goes into the picture: what changed of it.
  function takeIn() {
    taken = false;
    const samePalette = latestPalette.length === shownPalette.length &&
      latestPalette.every((rgb, i) => rgb === shownPalette[i]);
    const box = samePalette ? changedBox() : [0, 0, WIDTH, HEIGHT];
    if (box === null) return;
    const [x0, y0, x1, y1] = box, data = image.data;
    for (let y = y0; y < y1; ++y) for (let x = x0, i = y * WIDTH + x0, o = i * 4; x < x1; ++x, ++i, o += 4) {
      const rgb = latestPalette[latest[i] & 15];
      data[o] = rgb >> 16; data[o + 1] = (rgb >> 8) & 255; data[o + 2] = rgb & 255;
      data[o + 3] = 255;
      shown[i] = latest[i];
    }
    nativeContext.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
    shownPalette = latestPalette;
    if (stale !== true) stale = stale === false ? box : union(stale, box);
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
  // The enlarged screen's part [x0, y0, x1, y1) made again from the screen.
  function prescale([x0, y0, x1, y1]) {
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
    if (stale === true || fittedWidth !== visible.width || fittedHeight !== visible.height) {
      ++counts.pictures;
      factor = game.prescale(visible.width, visible.height);
      if (prescaled.width !== WIDTH * factor[0]) prescaled.width = WIDTH * factor[0];
      if (prescaled.height !== HEIGHT * factor[1]) prescaled.height = HEIGHT * factor[1];
      prescale([0, 0, WIDTH, HEIGHT]);
      v.drawImage(prescaled, 0, 0, visible.width, visible.height);
      fittedWidth = visible.width; fittedHeight = visible.height;
      counts.fittedPixels = (counts.fittedPixels ?? 0) + visible.width * visible.height;
    } else {
      if (stale !== false) {
        prescale(stale);
        fit(v, stale);
      }
      // The cursor's old cells come back from the picture.
      for (let i = 0; i < shownCursor.rects.length; i += 4) {
        const [x, y, w, h] = shownCursor.rects.slice(i, i + 4);
        if (w > 0 && h > 0) fit(v, [x, y, x + w, y + h]);
      }
    }
    stale = false;
    v.fillStyle = "#" + cursor.colour.toString(16).padStart(6, "0");
    for (const [x, y, w, h] of cursorBoxes(cursor.rects)) v.fillRect(x, y, w, h);
    shownCursor = cursor;
  }
  // The canvas was given its size again, which clears it: the whole picture is drawn again.
  function redraw() {
    stale = true;
    draw();
  }
  // The whole-number enlargement the picture is drawn with now, and the screen it was drawn
  // from (RGBA), for a look from the console and for the page's test.
  const enlargement = () => [prescaled.width / WIDTH, prescaled.height / HEIGHT];
  const screenDrawn = () => nativeContext.getImageData(0, 0, WIDTH, HEIGHT).data;
  return { take, draw, redraw, enlargement, screenDrawn };
}
