// Makes the one-file page: the page with its script (the WebAssembly inside it, base64) and
// its favicon written into it, so that it plays opened straight from disk, with no server.
//   node inline-page.mjs PAGE.html SCRIPT.js FAVICON.png OUT.html
import { readFileSync, renameSync, writeFileSync } from "node:fs";

const [page, script, favicon, out] = process.argv.slice(2);
let html = readFileSync(page, "utf8");
// No </script> may end the inlined script early.
const code = readFileSync(script, "utf8").replace(/<\/script/gi, "<\\/script");
const icon = "data:image/png;base64," + readFileSync(favicon).toString("base64");
const replace = (from, to) => {
  if (!html.includes(from)) throw new Error(`inline-page: ${page} has no ${from}`);
  html = html.replace(from, () => to);
};
replace('<script src="zevra.js"></script>', `<script>\n${code}\n</script>`);
replace('href="favicon.png"', `href="${icon}"`);
// Opened from disk there is nothing to install or cache.
replace('<link rel="manifest" href="manifest.webmanifest">\n', "");
replace('<link rel="apple-touch-icon" href="icon-192.png">\n', "");
writeFileSync(out + ".tmp", html);
renameSync(out + ".tmp", out);
