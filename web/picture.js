// The picture: the game's own fit of its screen to the canvas (each screen pixel a block, each
// edge blended over one pixel at most, as the window draws it), drawn by the game into the
// canvas's pixels, a part at a time; the typing cursor drawn over it, never into the screen.
// A frame redraws only the parts of the screen that changed (and the cursor's old cells), as
// the game tells them; a picture drawn whole (the first, a new colour, a canvas of a new size)
// is its plain colour filled, with the parts that show another drawn over it.
import { game } from "./bridge.js";
import { HEIGHT, WIDTH } from "./game_tables.js";

const MOST_PARTS = 16;
const union = (a, b) => [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])];
const cssColour = (rgb) => "#" + rgb.toString(16).padStart(6, "0");

export function createPicture(visible, counts) {
  let palette = [];
  let cursor = { rects: [], colour: 0 }, shownCursor = cursor;
  // What the canvas lacks: everything (true), or the boxes of the screen [x0, y0, x1, y1).
  let stale = true;
  let fittedWidth = 0, fittedHeight = 0;

  // The game keeps the screen it gave last, which the next frame drawn takes in (off the
  // game's turn): the boxes of it that changed since the one drawn and, for a picture drawn
  // whole, the colour it is drawn over (the boxes are then where it shows another).
  let taken = false, takenBoxes = [], takenPlain = -1;
  // The plain colour of the picture drawn last, and the parts that show another.
  let plain = 0, parts = [];

  // A new screen (or only the cursor, when indices is null) from the game.
  function take(indices, colours, rects, colour, boxes, plainColour) {
    ++counts.frames;
    if (indices !== null) {
      // A picture replaced before any display frame drew it was never seen.
      if (taken) counts.unseen = (counts.unseen ?? 0) + 1;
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
      plain = takenPlain;
      parts = takenBoxes;
      stale = true;
    } else {
      // A picture drawn in parts since: theirs too (past a few, the box around them all, which
      // at worst is the whole screen).
      parts.push(...takenBoxes);
      if (parts.length > MOST_PARTS) parts = [parts.reduce(union)];
      if (stale !== true) stale.push(...takenBoxes);
    }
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
  // The canvas's pixels over the screen's part [x0, y0, x1, y1), fitted again.
  function fit(v, part) {
    const area = game.pictureArea(visible.width, visible.height, part);
    if (area[2] <= 0 || area[3] <= 0) return;
    game.drawPicture(v, area);
    counts.fittedPixels = (counts.fittedPixels ?? 0) + area[2] * area[3];
  }
  function draw() {
    if (!game.module) return;
    if (taken) takeIn();
    const v = visible.getContext("2d");
    if (fittedWidth !== visible.width || fittedHeight !== visible.height) {
      ++counts.pictures;
      fittedWidth = visible.width; fittedHeight = visible.height;
      stale = true;
    }
    // The parts to fit again: all of them when drawn whole (over the plain colour: a plain
    // colour fitted is that colour, and only the parts that show another need drawing), else
    // what changed and the cursor's old cells, a screen pixel around them (the cursor's box
    // on the canvas is rounded to its pixels).
    let again = parts;
    if (stale === true) {
      v.fillStyle = cssColour(palette[plain & 15] ?? 0);
      v.fillRect(0, 0, visible.width, visible.height);
    } else {
      again = [...stale];
      for (let i = 0; i < shownCursor.rects.length; i += 4) {
        const [x, y, w, h] = shownCursor.rects.slice(i, i + 4);
        if (w > 0 && h > 0) again.push([x - 1, y - 1, x + w + 1, y + h + 1]);
      }
    }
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
  // Whether the game gave a picture that no frame has drawn yet, and the cursor's boxes on the
  // canvas and their colour, for a look from the console and for the page's test.
  const pending = () => taken;
  const cursorDrawn = () => ({ boxes: cursorBoxes(shownCursor.rects), colour: cssColour(shownCursor.colour) });
  return { take, draw, redraw, pending, cursorDrawn };
}
