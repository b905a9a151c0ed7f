// One frame of the tutorial's finished 3D game in the page's canvas, in headless Chromium:
//   node web/bench/game-frame.bench.mjs build-web/site build/bin/morsilo-walk
// The game is the script of a learner who walked the whole tutorial (three figures, one steered
// by the keys and bumping into the others, two walking at random, the ground, the moving range,
// the camera following), as morsilo-walk writes it. The module's game runs it slice after slice
// without waiting, as the panel does (each frame: the runtime's slices up to the frame's waits,
// then screen 0 put on a 640x480 canvas). Prints the median and the 90th percentile of a frame
// over 600 frames after 60 to warm up (the goal: at most 8 ms).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import puppeteer from "puppeteer-core";

const siteDir = path.resolve(process.argv[2] ?? "");
const walk = process.argv[3] ? path.resolve(process.argv[3]) : "";
if (!fs.existsSync(path.join(siteDir, "index.html")) || !fs.existsSync(walk)) {
    console.error("usage: game-frame.bench.mjs SITE_DIR MORSILO_WALK");
    process.exit(2);
}

const road = ["template", "index"];
for (let n = 0; n < 3; ++n)
    road.push("add_character", "disp_character", "index");
for (let n = 0; n < 3; ++n)
    road.push(`addition${n}`, `animation_character${n}`, `pose_character${n}`, `progress_character${n}`, "index");
road.push("addition0", "operate_character0", "index", "addition0", "conflict_character0", "index",
    "addition1", "random_move1", "index", "addition2", "random_move2", "index",
    "change_camera", "change_move_camera0", "index",
    "ground", "add_ground", "disp_ground", "index", "ground", "intersect_ground", "index", "ground", "movable_range", "index");
const lines = execFileSync(walk, ["--script", ...road]).toString().trim().split("\n").map((line) => JSON.parse(line));
const refused = lines.filter((line) => !line.dispatched).map((line) => line.page);
if (refused.length) {
    console.error(`pages the walk did not take: ${refused.join(", ")}`);
    process.exit(1);
}
const script = lines.at(-1).script;

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css" };
const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://localhost");
    const file = path.join(siteDir, path.normalize(decodeURIComponent(url.pathname === "/" ? "/index.html" : url.pathname)));
    if (!file.startsWith(siteDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
        response.writeHead(404);
        response.end();
        return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" });
    response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
const browser = await puppeteer.launch({ executablePath: execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(), headless: true, args });
const page = await browser.newPage();
await page.goto(origin + "/", { waitUntil: "load" });
await page.waitForSelector("body[data-ready]");

const result = await page.evaluate(async (text) => {
    const core = await window.createMorsiloCore();
    core.newDocument();
    core.setText(text);
    const compiled = core.compile();
    if (!compiled.ok)
        return { error: compiled.message };
    // The files the script names, from the working folder, as 実行 hands them to the panel.
    core.FS.mkdirTree("/morsilo/game");
    for (const file of core.packedFiles())
        core.FS.writeFile(`/morsilo/game/${file.name}`, file.bytes);
    const game = new core.Game(compiled.objectBytes, "/morsilo/game");
    const canvas = document.createElement("canvas");
    document.body.appendChild(canvas);
    const context = canvas.getContext("2d");
    const frames = [];
    let frame = 0;
    let presented = false;
    // A frame ends where the game shows its picture and waits: E3DPresent, then the frame's waits.
    for (let slice = 0; frames.length < 600 && slice < 5000; ++slice) {
        const start = performance.now();
        const state = game.run();
        if (state >= 2)
            return { error: game.errorText() || "the game ended" };
        const shown = game.takeNewFrame();
        if (shown) {
            if (canvas.width !== game.width() || canvas.height !== game.height()) {
                canvas.width = game.width();
                canvas.height = game.height();
            }
            context.putImageData(new ImageData(new Uint8ClampedArray(game.frame()), game.width(), game.height()), 0, 0);
        }
        frame += performance.now() - start;
        // The tutorial's waitbyfps waits twice a frame (E3DWaitbyFPS, then await 0).
        presented = !presented;
        if (!presented) {
            if (slice >= 120)
                frames.push(frame);
            frame = 0;
        }
    }
    game.delete();
    return { frames, width: canvas.width, height: canvas.height };
}, script);
await browser.close();
server.close();
if (result.error) {
    console.error(result.error);
    process.exit(1);
}
const sorted = [...result.frames].sort((a, b) => a - b);
const at = (share) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))];
console.log(`tutorial game frame in the canvas (${result.width}x${result.height}, ${sorted.length} frames): median ${at(0.5).toFixed(2)} ms, 90% ${at(0.9).toFixed(2)} ms (goal: at most 8 ms)`);
