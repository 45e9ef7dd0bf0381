// The end: the replay question on the picture is answered no more, so a notice covers it, and
// Y, Enter, the keypad's Y and Enter, or a tap on the notice start another game.
import { HEIGHT } from "./game_tables.js";
import { pictureBox, place } from "./layout.js";
import { byKeyboard, onPress } from "./taps.js";

// The keys that answer it: Enter, Y and y.
const AGAIN = new Set([13, 89, 121]);

export function createEndNotice({ notice, again, visible, playAgain }) {
  let question = null;
  const end = {
    answers: (character) => AGAIN.has(character),
    ended(questionBox) {
      question = questionBox;
      notice.style.display = "flex";
      end.place();
      // A ring only when the game ended by a key: a tap on <N> shows none.
      again.focus({ focusVisible: byKeyboard() });
      document.title = "The Zevra Game (ended)";
    },
    // Over the question's band of the picture, across its width, and at least a finger high;
    // it grows downwards only, and begins a pixel below the question's top, so that its edge
    // never touches the line above (the rating).
    place() {
      if (question === null) return;
      const [, y, , height] = question;
      const rect = pictureBox(visible);
      const top = Math.ceil(rect.top + y * rect.height / HEIGHT) + 1;
      place(notice, rect.left, top, rect.width, Math.max(height * rect.height / HEIGHT, 44));
    },
  };
  // Another game: the page again, from the browser's cache (or the service worker's) offline;
  // the notice's button or a press anywhere on it, begun on it once it was there (the tap on
  // <N> that brought it takes no second answer from it), or the keyboard on its button.
  onPress(notice, playAgain);
  notice.addEventListener("click", (event) => { if (event.detail === 0) playAgain(); });
  return end;
}
