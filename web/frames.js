// At most one frame is drawn per display refresh: the layout first when the window changed,
// then the picture. A picture the game holds is drawn at the next display frame, and the game
// goes on from there: its next picture is drawn one display frame later.
// A hidden page draws no frames: the game holds its picture for a display frame's time.
const HIDDEN_FRAME_MS = 16;

// `layout` gives the canvas its pixels (calling `laidOut`) and says whether it drew the
// picture again; `draw` draws what changed; `shown` hears of each display frame drawn (the
// page marks its first picture there: at the frame that shows it, not as the game hands it over).
export function createFrames({ layout, draw, shown }) {
  let framePending = false, layoutPending = false;
  const holds = [];
  const frames = {
    next() {
      if (!framePending) { framePending = true; requestAnimationFrame(frame); }
    },
    hold() {
      return new Promise((held) => {
        if (document.hidden) { setTimeout(held, HIDDEN_FRAME_MS); return; }
        holds.push(held);
        frames.next();
      });
    },
    // However many resize events come, the layout is made once, at the next display frame.
    layoutAtNext() {
      layoutPending = true;
      frames.next();
    },
    laidOut() { layoutPending = false; },
  };
  function frame() {
    framePending = false;
    if (!(layoutPending && layout())) draw();
    shown();
    for (const held of holds.splice(0)) held();
  }
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) for (const held of holds.splice(0)) setTimeout(held, HIDDEN_FRAME_MS);
  });
  return frames;
}
