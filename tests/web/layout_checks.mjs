// The page laid out on phones and tablets, run by web_test.mjs, with a notch and a home bar
// (the safe-area insets such a phone gives): the picture, every key and every button inside
// the safe area, none over another, each key's label within its key; held upright, the
// picture at the top and the keypad at the bottom, on its side the keypad at the right edge.
// Leaves a screenshot of each layout.
import { join } from "node:path";

// Each viewport with the insets of a phone of that shape: upright, the notch above and the
// home bar below; on its side, the notch on the left, the home bar below; tablets a bar only.
const LAYOUTS = [
  { width: 320, height: 480, safe: { top: 20, right: 0, bottom: 0, left: 0 } },
  { width: 360, height: 640, safe: { top: 24, right: 0, bottom: 16, left: 0 } },
  { width: 390, height: 844, safe: { top: 47, right: 0, bottom: 34, left: 0 } },
  { width: 844, height: 390, safe: { top: 0, right: 47, bottom: 21, left: 47 } },
  { width: 768, height: 1024, safe: { top: 24, right: 0, bottom: 20, left: 0 } },
  { width: 1024, height: 768, safe: { top: 24, right: 0, bottom: 20, left: 0 } },
];

export async function layoutChecks({ browser, origin, prompted, fail, shotsDir }) {
  const shots = [];
  for (const { width, height, safe } of LAYOUTS) {
    const where = `${width} x ${height}`;
    const context = await browser.newContext({ viewport: { width, height }, isMobile: true,
                                               hasTouch: true, deviceScaleFactor: 2 });
    const page = await context.newPage();
    // The insets as env(safe-area-inset-*) would give them, through index.html's properties;
    // then the window changes, as when a phone turns, and the page lays itself out anew.
    await page.addInitScript(() => localStorage.removeItem("zevra-game-in-progress"));
    await page.goto(origin + "/");
    await prompted(page);
    const layouts = await page.evaluate((insets) => {
      for (const [side, inset] of Object.entries(insets))
        document.documentElement.style.setProperty(`--safe-${side}`, `${inset}px`);
      window.dispatchEvent(new Event("resize"));
      return window.zevra.counts.layouts;
    }, safe);
    await page.waitForFunction((before) => window.zevra.counts.layouts > before, layouts);
    await page.keyboard.type("1\n4\n");
    await page.waitForFunction(() => window.zevra.game.state.step === 3);
    const seen = await page.evaluate(() => {
      const box = (element) => {
        const r = element.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      };
      const shown = (element) => element.getClientRects().length > 0;
      return {
        canvas: box(document.getElementById("screen")),
        // The keypad, or the pad of holes in its place.
        keypad: box([document.getElementById("keypad"), document.getElementById("board-pad")].find(shown)),
        parts: [document.getElementById("screen"), ...document.querySelectorAll("button")]
          .filter(shown).map((element) => ({
            name: element.id || `key ${element.getAttribute("aria-label")}`, box: box(element),
            spills: element.tagName === "BUTTON" && (element.scrollWidth > element.clientWidth ||
                                                     element.scrollHeight > element.clientHeight),
          })),
      };
    });
    const inside = (b) => b.left >= safe.left - 0.5 && b.top >= safe.top - 0.5 &&
      b.right <= width - safe.right + 0.5 && b.bottom <= height - safe.bottom + 0.5;
    const meet = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 &&
      a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
    for (const [i, part] of seen.parts.entries()) {
      if (!inside(part.box)) fail(`at ${where} ${part.name} leaves the safe area: ${JSON.stringify(part.box)}`);
      if (part.spills) fail(`at ${where} the label of ${part.name} spills out of it`);
      for (const other of seen.parts.slice(i + 1))
        if (meet(part.box, other.box)) fail(`at ${where} ${part.name} and ${other.name} overlap`);
    }
    if (width > height && Math.abs(seen.keypad.right - (width - safe.right)) > 0.5)
      fail(`at ${where} the keypad ends at ${seen.keypad.right}, not at the right edge`);
    if (height > width) {
      if (Math.abs(seen.canvas.top - safe.top) > 0.5) fail(`at ${where} the picture is not at the top: ${seen.canvas.top}`);
      if (Math.abs(seen.keypad.bottom - (height - safe.bottom)) > 0.5)
        fail(`at ${where} the keypad ends at ${seen.keypad.bottom}, not at the bottom`);
    }
    if (shotsDir) {
      const shot = join(shotsDir, `web-layout-${width}x${height}.png`);
      await page.screenshot({ path: shot });
      shots.push(shot);
    }
    await context.close();
  }
  console.log(`web test: ${LAYOUTS.length} phone and tablet layouts keep the picture, the keys and ` +
              `the buttons in the safe area, apart, labels within; upright, the keypad at the ` +
              `bottom${shots.length > 0 ? "; screenshots: " + shots.join(" ") : ""}`);
}
