// The strip's notices: one line of text, maybe with a button. A passing notice (a flood of
// keys) goes after a while; a standing one (the game cannot be kept, it went on in another
// tab) stays until it is taken back, and comes back after a passing one.
const PASSING_MS = 8000;

export function createStrip(element) {
  let standing = null, passingTimer = null;
  function show(notice) {
    element.replaceChildren();
    if (notice === null) return;
    element.append(notice.text);
    if (notice.action) {
      const button = document.createElement("button");
      button.textContent = notice.action.label;
      button.addEventListener("click", notice.action.run);
      element.append(" ", button);
    }
  }
  return {
    // A notice that goes after a few seconds.
    pass(text) {
      clearTimeout(passingTimer);
      show({ text });
      passingTimer = setTimeout(() => { passingTimer = null; show(standing); }, PASSING_MS);
    },
    // A notice that stays; action, when given, is { label, run } for its button.
    stand(text, action = null) {
      standing = { text, action };
      if (passingTimer === null) show(standing);
    },
    // The standing notice with that text goes (any, when none is named).
    withdraw(text = null) {
      if (standing === null || (text !== null && standing.text !== text)) return;
      standing = null;
      if (passingTimer === null) show(null);
    },
  };
}
