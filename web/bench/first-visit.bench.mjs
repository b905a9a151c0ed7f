// The first visit to the studio against a bare page with only CodeMirror in it, both with a
// cold cache in headless Chromium, in the same run:
//   node web/bench/first-visit.bench.mjs build-web/site
// Prints the median of seven visits each (until the editor is ready), their ratio (the goal:
// at most 2) and what the first visit downloads, compressed (the goal: at most 1.5 MB).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const siteDir = path.resolve(process.argv[2] ?? "");
if (!fs.existsSync(path.join(siteDir, "index.html"))) {
    console.error("usage: first-visit.bench.mjs SITE_DIR");
    process.exit(2);
}
const webDir = path.dirname(path.dirname(new URL(import.meta.url).pathname));
const bareDir = fs.mkdtempSync(path.join(os.tmpdir(), "morsilo-bare-"));
fs.writeFileSync(path.join(bareDir, "bare.ts"), `import { EditorState } from "@codemirror/state";
import { EditorView, lineNumbers } from "@codemirror/view";
import { history } from "@codemirror/commands";
new EditorView({ state: EditorState.create({ doc: "", extensions: [lineNumbers(), history()] }), parent: document.getElementById("editor")! });
document.body.dataset.ready = "1";
`);
execFileSync(path.join(webDir, "node_modules/.bin/esbuild"), [path.join(bareDir, "bare.ts"), "--bundle", "--minify",
    "--format=esm", `--outfile=${path.join(bareDir, "app.js")}`, "--log-level=warning"], { env: { ...process.env, NODE_PATH: path.join(webDir, "node_modules") } });
fs.writeFileSync(path.join(bareDir, "index.html"),
    '<!DOCTYPE html><html><head><meta charset="UTF-8"><script type="module" src="app.js"></script></head><body><div id="editor"></div></body></html>');

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css" };
const downloaded = new Map();
const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://localhost");
    const bare = url.pathname.startsWith("/bare/");
    const relative = (bare ? url.pathname.slice(5) : url.pathname).replace(/\/$/, "/index.html");
    const file = path.join(bare ? bareDir : siteDir, path.normalize(relative));
    if (!fs.existsSync(file) || fs.statSync(file).isDirectory()) {
        response.writeHead(404);
        response.end();
        return;
    }
    const bytes = fs.readFileSync(file);
    // Compressed once the visits are over: compressing the module here, while the page waits
    // for it, counted the server's own work against the studio.
    if (!bare)
        downloaded.set(relative, file);
    response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" });
    response.end(bytes);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
const browser = await puppeteer.launch({ executablePath: execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(), headless: true, args });

async function visit(url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const session = await page.createCDPSession();
    await session.send("Network.setCacheDisabled", { cacheDisabled: true });
    const start = Date.now();
    await page.goto(url);
    await page.waitForSelector("body[data-ready]");
    const ms = Date.now() - start;
    await context.close();
    return ms;
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const studio = [];
const bare = [];
for (let i = 0; i < 7; ++i) {
    bare.push(await visit(origin + "/bare/"));
    studio.push(await visit(origin + "/"));
}
await browser.close();
server.close();
fs.rmSync(bareDir, { recursive: true, force: true });
console.log(`bare CodeMirror page: median ${median(bare)} ms`);
console.log(`studio: median ${median(studio)} ms`);
console.log(`ratio ${(median(studio) / median(bare)).toFixed(2)}`);
for (const [relative, file] of downloaded)
    downloaded.set(relative, zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length);
const total = [...downloaded.values()].reduce((a, b) => a + b, 0);
console.log(`first visit downloads ${(total / 1024).toFixed(0)} KB gzip-compressed: ${[...downloaded.entries()].map(([f, n]) => `${f} ${(n / 1024).toFixed(0)} KB`).join(", ")}`);
