// Makes the one-file page: the page with its module (and the modules it imports), the game's
// script (the WebAssembly inside it, base64) and its favicon written into it, so that it plays
// opened straight from disk, with no server.
//   node inline-page.mjs PAGE.html MODULE.js SCRIPT.js FAVICON.png OUT.html
import { readFileSync, renameSync, writeFileSync } from "node:fs";
import { basename, dirname, resolve } from "node:path";

const [page, module, script, favicon, out] = process.argv.slice(2);
const fail = (message) => { throw new Error(`inline-page: ${message}`); };
let html = readFileSync(page, "utf8");
// No </script> may end an inlined script early.
const noEndTag = (text) => text.replace(/<\/script/gi, "<\\/script");
const inlined = (file) => noEndTag(readFileSync(file, "utf8"));

// The page's modules as one script. The modules keep to a plain form: `import { a, b } from
// "./name.js";` lines, and `export` before a function, class or one-name const. Each module's
// body runs in a function of its own, after the modules it imports, which hand it their
// exports; so no two modules' names meet, and each module runs once, as in the browser.
function bundle(entry) {
  const done = new Map(), running = new Set(), parts = [];
  const nameOf = (file) => "module_" + basename(file, ".js").replace(/\W/g, "_");
  const visit = (file) => {
    if (done.has(file)) return;
    if (running.has(file)) fail(`${file} is imported in a cycle`);
    running.add(file);
    const imports = [];
    let body = readFileSync(file, "utf8").replace(
      /^import \{([\w\s,]+)\} from "(\.\/[\w-]+\.js)";\n/gm, (line, names, from) => {
        imports.push({ names: names.split(",").map((name) => name.trim()).filter(Boolean),
                       file: resolve(dirname(file), from) });
        return "";
      });
    if (/^\s*import\b/m.test(body)) fail(`${file} has an import of another form`);
    const exports = [];
    body = body.replace(/^export (async function|function|class|const) (\w+)(?=[\s(=])/gm,
                        (line, kind, name) => { exports.push(name); return `${kind} ${name}`; });
    if (/^\s*export\b/m.test(body)) fail(`${file} has an export of another form`);
    for (const used of imports) visit(used.file);
    for (const used of imports) for (const name of used.names)
      if (!done.get(used.file).includes(name)) fail(`${file} imports ${name}, which ${used.file} does not export`);
    const taken = imports.map((used) => `const { ${used.names.join(", ")} } = ${nameOf(used.file)};\n`);
    parts.push(`const ${nameOf(file)} = (() => {\n${taken.join("")}${body}\n` +
               `return { ${exports.join(", ")} };\n})();\n`);
    running.delete(file);
    done.set(file, exports);
  };
  visit(resolve(entry));
  return parts.join("\n");
}

const code = inlined(script);
const icon = "data:image/png;base64," + readFileSync(favicon).toString("base64");
const replace = (from, to) => {
  if (!html.includes(from)) fail(`${page} has no ${from}`);
  html = html.replace(from, () => to);
};
replace('<script src="zevra.js"></script>', `<script>\n${code}\n</script>`);
// Inline, the module still runs after the page is read, as its file would.
replace('<script type="module" src="page.js"></script>',
        `<script type="module">\n${noEndTag(bundle(module))}\n</script>`);
replace('href="favicon.png"', `href="${icon}"`);
// The game's WebAssembly is inside its script, and the modules inside the page: nothing to
// fetch ahead.
const wasmFetch = /<script>\n  \/\/ The game's WebAssembly, asked for[^]*?<\/script>\n/;
if (!wasmFetch.test(html)) fail(`${page} does not ask for the game's WebAssembly in its head`);
html = html.replace(wasmFetch, "");
html = html.replace(/^<link rel="modulepreload" href="[\w-]+\.js">\n/gm, "");
// Opened from disk there is nothing to install or cache.
replace('<link rel="manifest" href="manifest.webmanifest">\n', "");
replace('<link rel="apple-touch-icon" href="icon-192.png">\n', "");
writeFileSync(out + ".tmp", html);
renameSync(out + ".tmp", out);
