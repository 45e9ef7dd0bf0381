// Makes the one-file page: the page with its module (page.js as the build bundles it, with the
// modules it imports: tools/bundle-page.mjs), the game's script (the WebAssembly inside it,
// base64) and its favicon written into it, so that it plays opened straight from disk, with no
// server.
//   node inline-page.mjs PAGE.html MODULE.js SCRIPT.js FAVICON.png OUT.html
import { readFileSync, renameSync, writeFileSync } from "node:fs";

const [page, module, script, favicon, out] = process.argv.slice(2);
const fail = (message) => { throw new Error(`inline-page: ${message}`); };
let html = readFileSync(page, "utf8");
// No </script> may end an inlined script early.
const noEndTag = (text) => text.replace(/<\/script/gi, "<\\/script");
const inlined = (file) => noEndTag(readFileSync(file, "utf8"));

const code = inlined(script);
const icon = "data:image/png;base64," + readFileSync(favicon).toString("base64");
const replace = (from, to) => {
  if (!html.includes(from)) fail(`${page} has no ${from}`);
  html = html.replace(from, () => to);
};
replace('<script src="zevra.js"></script>', `<script>\n${code}\n</script>`);
// Inline, the module still runs after the page is read, as its file would.
replace('<script type="module" src="page.js"></script>',
        `<script type="module">\n${inlined(module)}\n</script>`);
replace('href="favicon.png"', `href="${icon}"`);
// The game's WebAssembly is inside its script: nothing to fetch ahead.
const wasmFetch = /<script>\n  \/\/ The game's WebAssembly, asked for[^]*?<\/script>\n/;
if (!wasmFetch.test(html)) fail(`${page} does not ask for the game's WebAssembly in its head`);
html = html.replace(wasmFetch, "");
// Opened from disk there is nothing to install or cache.
replace('<link rel="manifest" href="manifest.webmanifest">\n', "");
replace('<link rel="apple-touch-icon" href="icon-192.png">\n', "");
writeFileSync(out + ".tmp", html);
renameSync(out + ".tmp", out);
