// The page's modules as one module: the served page's page.js (dist/web/page.js) and the
// one-file page's script. One module record and one fetch where there were twenty, so that the
// page's first picture waits for no module graph.
//   node bundle-page.mjs ENTRY.js OUT.js
import { readFileSync, renameSync, writeFileSync } from "node:fs";
import { basename, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const fail = (message) => { throw new Error(`bundle-page: ${message}`); };

// The page's modules as one script. The modules keep to a plain form: `import { a, b } from
// "./name.js";` lines, and `export` before a function, class or one-name const. Each module's
// body runs in a function of its own, after the modules it imports, which hand it their
// exports; so no two modules' names meet, and each module runs once, as in the browser.
export function bundle(entry) {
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

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [entry, out] = process.argv.slice(2);
  if (!entry || !out) fail("usage: bundle-page.mjs ENTRY.js OUT.js");
  writeFileSync(out + ".tmp", bundle(entry));
  renameSync(out + ".tmp", out);
}
