// The game in progress, kept in the browser's storage: the keys the game has received since
// its game began determine it, so a reload (or a phone's discarded tab) replays them at once
// and the game goes on where it was. A new game after Y starts the record afresh; the end (N)
// or a record that is not ours (corrupt, foreign) leaves nothing kept.
const KEPT = "zevra-game-in-progress", KEPT_FORMAT = "zevra-keys-1", LONGEST_KEPT = 100000;

export const kept = {
  keys: [],
  replaying: false,
  store() {
    try { return window.localStorage; } catch { return null; }
  },
  // The kept keys (character + 256 * scan code each), or null when no game is kept.
  load() {
    let record = null;
    try { record = JSON.parse(this.store()?.getItem(KEPT) ?? "null"); } catch { return null; }
    const sound = record !== null && typeof record === "object" && record.format === KEPT_FORMAT &&
      Array.isArray(record.keys) && record.keys.length <= LONGEST_KEPT &&
      record.keys.every((key) => Number.isInteger(key) && key >= 0 && key < 65536);
    return sound ? record.keys : null;
  },
  save() {
    try {
      this.store()?.setItem(KEPT, JSON.stringify({ format: KEPT_FORMAT, keys: this.keys }));
    } catch { /* full or refused: the game goes on, unkept */ }
  },
  forget() {
    try { this.store()?.removeItem(KEPT); } catch { /* nothing was kept */ }
  },
  received(character, scanCode) {
    this.keys.push(character + 256 * scanCode);
    if (!this.replaying) this.save();
  },
  // After the title nothing is worth keeping until a key comes; after Y (the game was at its
  // replay question) the new game is.
  newGame(afterReplayQuestion) {
    this.keys = [];
    if (this.replaying) return;
    if (afterReplayQuestion) this.save();
    else this.forget();
  },
  // The replay reached the wait it was left at: the player goes on from there.
  replayed() {
    this.replaying = false;
    this.save();
  },
};
