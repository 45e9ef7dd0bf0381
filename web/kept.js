// The game in progress, kept in the browser's storage: the keys the game has received since
// its game began determine it, so a reload (or a phone's discarded tab) replays them at once
// and the game goes on where it was. A new game after Y starts the record afresh; the end (N)
// or a record that is not ours (corrupt, foreign) leaves nothing kept.
//
// A key costs the same however long the game: the record is a head (its name and how many
// pieces it has) and pieces of up to PIECE keys, four hex digits a key, and a key rewrites only
// the last piece (and the head when it starts a piece). A write the browser refuses (storage
// blocked or full) drops the whole record, so that a reload never brings back an older
// position, and the page says once that this game cannot be kept; where storage refuses to
// drop it too, all of the page's storage is cleared, and where even that is refused the page
// says that a reload will bring back an older position. Tabs share the storage: a
// tab that goes on with the game owns the record, and any other tab playing it hears of that
// (the storage event) and offers to follow.
const HEAD = "zevra-game-in-progress", FORMAT = "zevra-keys-2", PIECE = 512, DIGITS = 4;
// What the page before kept: the whole record in the head, as JSON.
const FORMAT_1 = "zevra-keys-1";
const pieceName = (record, index) => `${HEAD}:${record}:${index}`;
const encode = (key) => key.toString(16).padStart(DIGITS, "0");
const RECORD_NAME = /^[0-9a-z]{1,32}$/, PIECE_TEXT = /^[0-9a-f]*$/;

export const kept = {
  keys: [],
  // From the load until the game has replayed the kept keys and waits for the player.
  replaying: false,
  // The replay's own new game (after the title) is still to come: the record stays.
  replayStart: false,
  // How many keys of the record the game is still to take again; every key it takes after
  // them is a new one, kept, even while the replay goes on (keys typed while the page loaded).
  returning: 0,
  // The record's keys not yet given to the game, and what runs once they all are.
  feeding: null,
  // What the page says when the game cannot be kept (and whether an older position stays
  // stored), when an older position stays stored, when the game went on in another tab and
  // when this tab took it back (page.js sets them).
  notices: { cannotKeep(olderStays) {}, olderStays() {}, wentOnElsewhere() {}, ownedHere() {} },
  // The record this tab's game is kept as (null: none, or one of the page before), whether
  // this tab writes it, whether it still holds this tab's keys exactly, and its last piece.
  record: null,
  owned: false,
  inStep: false,
  pieces: 0,
  piece: "",
  // The last piece (and the head) wait to be written.
  unwritten: false,
  headDue: false,
  // A write was refused: nothing more is kept of this game.
  refused: false,

  store() {
    try { return window.localStorage; } catch { return null; }
  },
  // The kept keys (character + 256 * scan code each), or null when no game is kept; this
  // tab's game is then that record.
  load() {
    const found = this.read();
    if (found === null) return null;
    this.record = found.record;
    this.inStep = true;
    return found.keys;
  },
  // What is kept, as { record, keys }, or null; changes nothing.
  read() {
    const store = this.store();
    let head = null;
    try { head = JSON.parse(store?.getItem(HEAD) ?? "null"); } catch { return null; }
    if (head === null || typeof head !== "object") return null;
    const keys = head.format === FORMAT ? this.readPieces(store, head)
      : head.format === FORMAT_1 ? readFormat1(head) : null;
    return keys === null ? null : { record: head.format === FORMAT ? head.record : null, keys };
  },
  readPieces(store, head) {
    if (typeof head.record !== "string" || !RECORD_NAME.test(head.record) ||
        !Number.isInteger(head.pieces) || head.pieces < 0) return null;
    const keys = [];
    for (let index = 0; index < head.pieces; ++index) {
      const text = store.getItem(pieceName(head.record, index));
      const whole = index === head.pieces - 1 ? text?.length > 0 : text?.length === PIECE * DIGITS;
      if (!whole || text.length % DIGITS !== 0 || !PIECE_TEXT.test(text)) return null;
      for (let at = 0; at < text.length; at += DIGITS) keys.push(parseInt(text.substr(at, DIGITS), 16));
    }
    return keys;
  },

  // The kept game, typed again: as many keys as the game takes at once, then more as it takes
  // them, so that a record of any length comes back whole; `then` gives the game what was typed
  // while the page loaded, once the record is all in. False when no game is kept.
  replay(module, then) {
    const keys = this.load();
    if (keys === null) return false;
    this.replaying = this.replayStart = true;
    this.returning = keys.length;
    this.feeding = { module, keys, next: 0, then };
    this.feed();
    module._zevraReplayKept();
    return true;
  },
  feed() {
    const feeding = this.feeding, { module, keys } = feeding;
    while (feeding.next < keys.length &&
           module._zevraKey(keys[feeding.next] & 255, keys[feeding.next] >> 8) !== 0) ++feeding.next;
    if (feeding.next < keys.length) return;
    this.feeding = null;
    feeding.then();
  },

  received(character, scanCode) {
    const key = character + 256 * scanCode;
    this.keys.push(key);
    if (this.returning > 0) {
      --this.returning;
      if (this.feeding) this.feed();
      return;
    }
    if (this.refused) return;
    if (this.owned) this.append(key);
    else this.takeOver();
  },
  // After the title nothing is worth keeping until a key comes; after Y (the game was at its
  // replay question) the new game is.
  newGame(afterReplayQuestion) {
    this.keys = [];
    if (this.replayStart) {
      this.replayStart = false;
      return;
    }
    if (afterReplayQuestion) {
      this.refused = false;
      this.begin();
    } else {
      this.end();
    }
  },
  // The replay reached the wait it was left at: the player goes on from there.
  replayed() {
    this.replaying = false;
  },
  // The end (N, or the title's new game): nothing is kept, or the page says what stays.
  end() {
    if (!this.forget()) this.notices.olderStays();
  },
  // The record goes, unless another tab has gone on with it. False when storage refused to
  // drop it: a reload would bring it back.
  forget() {
    const store = this.store();
    const gone = !store || !(this.owned || this.inStep) || this.drop(store);
    this.record = null;
    this.owned = this.inStep = this.unwritten = false;
    return gone;
  },
  // The record removed, head and pieces; where storage refuses, made unusable by what it
  // allows (one of them gone) or, failing that, by clearing all of the page's storage. False
  // when it stays whole.
  drop(store) {
    // (Storage that cannot even be read brings nothing back.)
    const unusable = () => { try { return this.read() === null; } catch { return true; } };
    try { store.removeItem(HEAD); } catch { /* its pieces, then */ }
    try { this.removePieces(store, () => true); } catch { /* cleared, then */ }
    if (unusable()) return true;
    try { store.clear(); } catch { /* it stays */ }
    return unusable();
  },

  // This tab goes on with the game: it takes the record over as it is when nothing else wrote
  // it since this tab read it, else it writes this tab's game as a new record.
  takeOver() {
    const store = this.store();
    if (!store) { this.cannotKeep(); return; }
    let head = null;
    try { head = JSON.parse(store.getItem(HEAD) ?? "null"); } catch { /* written afresh */ }
    this.notices.ownedHere();
    if (this.inStep && this.record !== null && head?.format === FORMAT && head.record === this.record) {
      this.owned = true;
      const before = this.keys.length - 1;
      this.pieces = Math.ceil(before / PIECE);
      this.piece = this.keys.slice((this.pieces - 1) * PIECE, before).map(encode).join("");
      if (this.pieces === 0) this.piece = "";
      this.append(this.keys[before]);
      return;
    }
    this.begin();
  },
  // A new record of this tab's keys, and the others' pieces gone.
  begin() {
    const store = this.store();
    if (!store) { this.cannotKeep(); return; }
    const record = Date.now().toString(36) + Math.random().toString(36).slice(2, 10);
    this.record = record;
    this.owned = this.inStep = true;
    this.unwritten = this.headDue = false;
    this.pieces = Math.ceil(this.keys.length / PIECE);
    for (let index = 0; index < this.pieces; ++index) {
      this.piece = this.keys.slice(index * PIECE, (index + 1) * PIECE).map(encode).join("");
      if (!this.write(store, pieceName(record, index), this.piece)) return;
    }
    if (this.pieces === 0) this.piece = "";
    if (!this.writeHead(store)) return;
    try { this.removePieces(store, (other) => other !== record); } catch { /* left as they are */ }
  },
  // A key goes into the last piece, which is written once the task that took the key is done
  // (a burst of keys in one task costs one write), or at once when the next piece starts.
  append(key) {
    if (this.pieces === 0 || this.piece.length === PIECE * DIGITS) {
      if (this.unwritten && !this.writeLast()) return;
      ++this.pieces;
      this.piece = "";
      this.headDue = true;
    }
    this.piece += encode(key);
    if (!this.unwritten) {
      this.unwritten = true;
      queueMicrotask(() => { if (this.unwritten) this.writeLast(); });
    }
  },
  writeLast() {
    this.unwritten = false;
    const store = this.store();
    if (!store) { this.cannotKeep(); return false; }
    if (!this.write(store, pieceName(this.record, this.pieces - 1), this.piece)) return false;
    if (this.headDue && !this.writeHead(store)) return false;
    this.headDue = false;
    return true;
  },
  writeHead(store) {
    return this.write(store, HEAD, JSON.stringify({ format: FORMAT, record: this.record, pieces: this.pieces }));
  },
  write(store, name, text) {
    try {
      store.setItem(name, text);
      return true;
    } catch {
      this.cannotKeep();
      return false;
    }
  },
  removePieces(store, whose) {
    const prefix = HEAD + ":";
    for (let i = store.length - 1; i >= 0; --i) {
      const name = store.key(i);
      if (name?.startsWith(prefix) && whose(name.slice(prefix.length).split(":")[0])) store.removeItem(name);
    }
  },
  // Storage refused or full: what is kept of this game goes, not to be replayed as an older
  // position, and the player is told once.
  cannotKeep() {
    if (this.refused) return;
    this.refused = true;
    this.notices.cannotKeep(!this.forget());
  },
  // Another tab wrote the record or dropped it: this tab's game is no longer the kept one.
  changedElsewhere() {
    if (!this.owned && !this.inStep) return;
    this.owned = this.inStep = this.unwritten = false;
    this.notices.wentOnElsewhere();
  },
};

function readFormat1(head) {
  const sound = Array.isArray(head.keys) &&
    head.keys.every((key) => Number.isInteger(key) && key >= 0 && key < 65536);
  return sound ? head.keys : null;
}

window.addEventListener("storage", (event) => {
  if (event.key === null || event.key === HEAD || event.key.startsWith(HEAD + ":")) kept.changedElsewhere();
});
