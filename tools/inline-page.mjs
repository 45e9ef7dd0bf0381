// Makes the one-file page: the page with its module, the game's script (the WebAssembly inside
// it, base64) and its favicon written into it, so that it plays opened straight from disk,
// with no server.
//   node inline-page.mjs PAGE.html MODULE.js SCRIPT.js FAVICON.png OUT.html
import { readFileSync, renameSync, writeFileSync } from "node:fs";

const [page, module, script, favicon, out] = process.argv.slice(2);
let html = readFileSync(page, "utf8");
// No </script> may end an inlined script early.
const inlined = (file) => readFileSync(file, "utf8").replace(/<\/script/gi, "<\\/script");
const code = inlined(script);
const icon = "data:image/png;base64," + readFileSync(favicon).toString("base64");
const replace = (from, to) => {
  if (!html.includes(from)) throw new Error(`inline-page: ${page} has no ${from}`);
  html = html.replace(from, () => to);
};
replace('<script src="zevra.js"></script>', `<script>\n${code}\n</script>`);
// Inline, the module still runs after the page is read, as its file would.
replace('<script type="module" src="page.js"></script>',
        `<script type="module">\n${inlined(module)}\n</script>`);
replace('href="favicon.png"', `href="${icon}"`);
// Opened from disk there is nothing to install or cache.
replace('<link rel="manifest" href="manifest.webmanifest">\n', "");
replace('<link rel="apple-touch-icon" href="icon-192.png">\n', "");
writeFileSync(out + ".tmp", html);
renameSync(out + ".tmp", out);
