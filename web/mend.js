// What was mended before the game started, for the page to say once: kept files the service
// worker found damaged, dropped and fetched again (its notes in the cache, web/sw.js), and a
// start that failed and loaded the page again from the network (index.html's recovery).
const DROPPED = "zevra-dropped/";

// The kept copies the worker dropped, by name; their notes go as they are read.
async function droppedFiles() {
  if (typeof caches === "undefined" || !location.protocol.startsWith("http")) return [];
  const files = [];
  try {
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const note of await cache.keys()) {
        const path = new URL(note.url).pathname, at = path.indexOf("/" + DROPPED);
        if (at < 0) continue;
        await cache.delete(note);
        files.push(decodeURIComponent(path.slice(at + DROPPED.length + 1)));
      }
    }
  } catch { /* nothing to say */ }
  return [...new Set(files)];
}

// The words for what was mended, or null.
export async function mended() {
  const reason = window.zevraRecovery?.reloadedAfter() ?? null;
  const files = await droppedFiles();
  if (reason !== null) return `The page's files were damaged (${reason}): loaded again from the network.`;
  if (files.length > 0) return `A damaged kept copy of ${files.join(", ")} was dropped and fetched again.`;
  return null;
}
