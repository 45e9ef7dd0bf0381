// The picture: enlarged by whole numbers with nearest-neighbour first, then fitted smoothly,
// so it stays crisp at any size; the typing cursor drawn over it, never into the screen.
import { HEIGHT, WIDTH, game } from "./bridge.js";

export function createPicture(visible, counts) {
  const native = document.createElement("canvas");
  native.width = WIDTH; native.height = HEIGHT;
  const nativeContext = native.getContext("2d");
  const image = nativeContext.createImageData(WIDTH, HEIGHT);
  const prescaled = document.createElement("canvas");
  // The picture as fitted, kept so that a blink redraws only the cursor's cells from it.
  const fitted = document.createElement("canvas");
  let cursor = { rects: [], colour: 0 }, shownCursor = cursor;
  let pictureStale = true;

  // A new screen (or only the cursor, when indices is null) from the game.
  function take(indices, palette, rects, colour) {
    ++counts.frames;
    if (indices !== null) {
      const data = image.data;
      for (let i = 0, o = 0; i < indices.length; ++i, o += 4) {
        const rgb = palette[indices[i] & 15];
        data[o] = rgb >> 16; data[o + 1] = (rgb >> 8) & 255; data[o + 2] = rgb & 255;
        data[o + 3] = 255;
      }
      nativeContext.putImageData(image, 0, 0);
      pictureStale = true;
    }
    cursor = { rects: Array.from(rects), colour };
  }

  function cursorBoxes(rects) {
    const sx = visible.width / WIDTH, sy = visible.height / HEIGHT, boxes = [];
    for (let i = 0; i < rects.length; i += 4) {
      const x0 = Math.round(rects[i] * sx), y0 = Math.round(rects[i + 1] * sy);
      const x1 = Math.round((rects[i] + rects[i + 2]) * sx);
      const y1 = Math.round((rects[i + 1] + rects[i + 3]) * sy);
      boxes.push([x0, y0, x1 - x0, y1 - y0]);
    }
    return boxes;
  }
  function draw() {
    if (!game.module) return;
    const v = visible.getContext("2d");
    if (pictureStale || fitted.width !== visible.width || fitted.height !== visible.height) {
      pictureStale = false;
      ++counts.pictures;
      const [px, py] = game.prescale(visible.width, visible.height);
      if (prescaled.width !== WIDTH * px) prescaled.width = WIDTH * px;
      if (prescaled.height !== HEIGHT * py) prescaled.height = HEIGHT * py;
      const p = prescaled.getContext("2d");
      p.imageSmoothingEnabled = false;
      p.drawImage(native, 0, 0, prescaled.width, prescaled.height);
      fitted.width = visible.width; fitted.height = visible.height;
      const f = fitted.getContext("2d");
      f.imageSmoothingEnabled = true;
      f.imageSmoothingQuality = "high";
      f.drawImage(prescaled, 0, 0, fitted.width, fitted.height);
      v.drawImage(fitted, 0, 0);
    } else {
      // Only the cursor changed: its old cells come back from the kept picture.
      for (const [x, y, w, h] of cursorBoxes(shownCursor.rects))
        if (w > 0 && h > 0) v.drawImage(fitted, x, y, w, h, x, y, w, h);
    }
    v.fillStyle = "#" + cursor.colour.toString(16).padStart(6, "0");
    for (const [x, y, w, h] of cursorBoxes(cursor.rects)) v.fillRect(x, y, w, h);
    shownCursor = cursor;
  }
  // The canvas was given its size again, which clears it: the whole picture is drawn again.
  function redraw() {
    pictureStale = true;
    draw();
  }
  return { take, draw, redraw };
}
