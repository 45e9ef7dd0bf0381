// The web version in Debian's headless Chromium, one named part at a time: each part serves
// dist/web on 127.0.0.1, starts a browser of its own and compares what the page shows with the
// headless runner's dump of the same keys. The parts are the table below; ctest runs each as
// web.NAME (ctest --preset web -R web.NAME runs one alone).
//   node web_test.mjs ZEVRA DIST_DIR PART [SHOTS_DIR]   (screenshots land in SHOTS_DIR)
//   node web_test.mjs --list                            the parts' names, one a line
// Each part: the behaviour it holds, and the checks that hold it, in order, as the module and
// the function of each. The modules load only for the part run, so --list needs no packages.
const parts = {
  typed_game: [["game_checks", "typedGameChecks"]],   // a whole game typed, read back, clicked
  phones: [["game_checks", "phoneChecks"]],           // phones laid out, a game won by taps
  offline: [["game_checks", "offlineChecks"]],        // after one visit, one file, early keys
  page: [["page_checks", "pageChecks"]],              // the page around the game
  returning: [["return_checks", "returnChecks"], ["return_checks", "keptChecks"]],
  storage: [["keep_checks", "storageChecks"]],        // refused and full, two tabs, long records
  forgetting: [["keep_checks", "removalChecks"]],     // storage refusing removals too
  loading: [["keep_checks", "loadingChecks"]],        // keys typed while a kept game loads
  mending: [["mend_checks", "mendChecks"]],           // damaged kept files, an altering server
  updates: [["return_checks", "updateChecks"]],       // a new build reaching a returning visitor
  install: [["install_checks", "firstVisitChecks"], ["install_checks", "installChecks"]],
  fetching: [["install_checks", "parallelFetchChecks"]], // modules and wasm asked for at once
  accessibility: [["a11y_checks", "a11yChecks"]],     // without eyes or a mouse
  opening: [["opening_checks", "openingChecks"], ["opening_checks", "fitChecks"]],
  layout: [["layout_checks", "layoutChecks"]],        // six viewports with a notch
  hands: [["hand_checks", "handChecks"]],             // touches, a turned phone, the band
  pad: [["pad_checks", "padChecks"]],                 // one tap a hole; a slide away chooses nothing
  band: [["pad_checks", "bandChecks"]],               // the band whole on the smallest phones
  hearing: [["pad_checks", "hearingChecks"]],         // a screen reader hears what the screen shows
  burst: [["burst_checks", "burstChecks"]],           // a burst of keys, Alt+Enter mid-line
  idle: [["burst_checks", "idleChecks"]],             // nothing wakes a settled prompt
  surfaces: [["surface_checks", "surfaceChecks"]],    // tests/surfaces: pictures and pauses
};

if (process.argv[2] === "--list") {
  for (const name of Object.keys(parts)) console.log(name);
  process.exit(0);
}
const [zevra, distDir, part, shotsDir] = process.argv.slice(2);
if (!parts[part]) {
  console.error(`web test: no part named ${part} (web_test.mjs --list names them)`);
  process.exit(2);
}
const { openHarness } = await import("./harness.mjs");
const harness = await openHarness({ part, zevra, distDir, shotsDir });
try {
  for (const [module, name] of parts[part]) await (await import(`./${module}.mjs`))[name](harness);
  console.log(`web test, ${part}: all passed`);
} finally {
  await harness.close();
}
