// The game away from the studio: the pad that stands for the keys on a tablet, and the one
// HTML file that 書出 writes, opened from a file:// URL in headless Chromium with touch
// emulation. MORSILO_SITE_DIR names the built site, MORSILO_SOURCE_DIR the sources,
// MORSILO_NATIVE_HSPCMP the desktop build's hspcmp (its hsp3 beside it draws the reference
// pictures); MORSILO_SHOTS_DIR, when given, gets screenshots of what the tests saw.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import * as esbuild from "esbuild";
import { launchChromium, serve, sleep } from "./browserSupport.mjs";
import { readPng } from "./png.mjs";

const siteDir = path.resolve(process.env.MORSILO_SITE_DIR ?? "");
const sourceDir = process.env.MORSILO_SOURCE_DIR;
const nativeHspcmp = process.env.MORSILO_NATIVE_HSPCMP;
const shotsDir = process.env.MORSILO_SHOTS_DIR;
assert.ok(fs.existsSync(path.join(siteDir, "player.html")), "MORSILO_SITE_DIR names the built site");
assert.ok(sourceDir && fs.existsSync(path.join(sourceDir, "web/src/pad.ts")), "MORSILO_SOURCE_DIR names the sources");

const tablets = [
    { name: "landscape", width: 1024, height: 768 },
    { name: "portrait", width: 768, height: 1024 },
];

let server;
let origin;
let browser;
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "morsilo-player-"));

before(async () => {
    server = await serve(siteDir);
    origin = `http://127.0.0.1:${server.address().port}`;
    browser = await launchChromium();
});

after(async () => {
    await browser?.close();
    server?.close();
    fs.rmSync(folder, { recursive: true, force: true });
});

async function shot(page, name) {
    if (!shotsDir)
        return;
    fs.mkdirSync(shotsDir, { recursive: true });
    await page.screenshot({ path: path.join(shotsDir, name) });
}

// A tab of a tablet: touch, no mouse, no keyboard, in a browser profile of its own.
async function tabletPage({ width, height }) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width, height, hasTouch: true, isMobile: true });
    page.errors = [];
    page.on("pageerror", (error) => page.errors.push(error.message));
    page.touch = await page.createCDPSession();
    return page;
}

// Touches as Chromium's input takes them: for a start or a move the fingers then on the screen
// ([{id, x, y}], each change against the last call becomes an event of its own), for an end
// the fingers that lift.
async function touch(page, type, fingers) {
    await page.touch.send("Input.dispatchTouchEvent", { type, touchPoints: fingers.map(({ id, x, y }) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 })) });
}

// The pad alone over an empty host, its keys written to window.keys as [key, down].
async function bundle(entry, globalName) {
    const result = await esbuild.build({ entryPoints: [path.join(sourceDir, entry)], bundle: true, write: false, format: "iife",
        globalName, target: "es2020", logLevel: "warning" });
    return result.outputFiles[0].text;
}

async function padPage(size) {
    const page = await tabletPage(size);
    const style = fs.readFileSync(path.join(sourceDir, "web/static/pad.css"), "utf8");
    await page.setContent(`<!DOCTYPE html><html><head><meta name="viewport" content="width=device-width, initial-scale=1">
        <style>html, body { margin: 0; height: 100%; background: #123; } #host { position: absolute; inset: 0; }</style>
        <style>${style}</style></head><body><div id="host"></div></body></html>`);
    await page.addScriptTag({ content: await bundle("web/src/pad.ts", "PadModule") });
    await page.evaluate(() => {
        window.keys = [];
        window.pad = new PadModule.Pad((key, down) => window.keys.push([key, down]));
        window.pad.attach(document.getElementById("host"));
    });
    return page;
}

// Where to put a finger: the pad's middle and points round it, the buttons' middles.
async function padPoints(page) {
    return page.evaluate(() => {
        const box = (selector) => document.querySelector(selector).getBoundingClientRect();
        const cross = box(".pad-cross");
        const cx = cross.left + cross.width / 2;
        const cy = cross.top + cross.height / 2;
        const r = cross.width / 2;
        const middleOf = (b) => ({ x: b.left + b.width / 2, y: b.top + b.height / 2 });
        return {
            middle: { x: cx, y: cy },
            up: { x: cx, y: cy - 0.7 * r },
            upHigher: { x: cx + 0.1 * r, y: cy - 0.85 * r },
            upRight: { x: cx + 0.5 * r, y: cy - 0.5 * r },
            right: { x: cx + 0.7 * r, y: cy },
            farRight: { x: cx + 2.2 * r, y: cy + 0.1 * r },
            down: { x: cx, y: cy + 0.7 * r },
            left: { x: cx - 0.7 * r, y: cy },
            space: middleOf(box('.pad-button[data-key="space"]')),
            enter: middleOf(box('.pad-button[data-key="enter"]')),
        };
    });
}

const [left, up, right, down, space, enter] = [37, 38, 39, 40, 32, 13];

// Each case: the touches in order, [type, {finger: point name}] (for a start or a move every
// finger then on the screen, for an end the fingers that lift, none for all), and the keys the
// game gets.
const padCases = [
    { name: "a direction held while a button is tapped holds both",
        touches: [["touchStart", { 1: "up" }], ["touchStart", { 1: "up", 2: "space" }], ["touchEnd", { 2: "space" }], ["touchEnd", {}]],
        keys: [[up, true], [space, true], [space, false], [up, false]] },
    { name: "a finger sliding round the pad lets go of a direction as it takes the next",
        touches: [["touchStart", { 1: "up" }], ["touchMove", { 1: "upRight" }], ["touchMove", { 1: "right" }], ["touchEnd", {}]],
        keys: [[up, true], [right, true], [up, false], [right, false]] },
    { name: "touchcancel lets go of every key held",
        touches: [["touchStart", { 1: "left" }], ["touchStart", { 1: "left", 2: "enter" }], ["touchCancel", {}]],
        keys: [[left, true], [enter, true], [left, false], [enter, false]] },
    { name: "a finger resting in the middle holds nothing until it moves out",
        touches: [["touchStart", { 1: "middle" }], ["touchMove", { 1: "down" }], ["touchEnd", {}]],
        keys: [[down, true], [down, false]] },
    { name: "a key two fingers hold goes up with the last of them",
        touches: [["touchStart", { 1: "up" }], ["touchStart", { 1: "up", 2: "upHigher" }], ["touchEnd", { 1: "up" }], ["touchEnd", {}]],
        keys: [[up, true], [up, false]] },
    { name: "a finger sliding off the pad keeps its direction",
        touches: [["touchStart", { 1: "right" }], ["touchMove", { 1: "farRight" }], ["touchEnd", {}]],
        keys: [[right, true], [right, false]] },
    { name: "both buttons at once",
        touches: [["touchStart", { 1: "space" }], ["touchStart", { 1: "space", 2: "enter" }], ["touchEnd", { 1: "space" }], ["touchEnd", {}]],
        keys: [[space, true], [enter, true], [space, false], [enter, false]] },
];

test("the pad's fingers reach the game as the arrow keys, space and Enter", async (t) => {
    const page = await padPage(tablets[0]);
    const points = await padPoints(page);
    for (const row of padCases) {
        await t.test(row.name, async () => {
            await page.evaluate(() => (window.keys = []));
            for (const [type, fingers] of row.touches) {
                await touch(page, type, Object.entries(fingers).map(([id, point]) => ({ id: Number(id), ...points[point] })));
                await sleep(20);
            }
            assert.deepEqual(await page.evaluate(() => window.keys), row.keys);
            assert.equal(await page.$$eval(".held", (held) => held.length), 0, "nothing drawn as held afterwards");
        });
    }
    assert.deepEqual(page.errors, []);
    await page.close();
});

test("the pad shows on a touch screen, hides at a real key and comes back at a touch", async () => {
    const page = await padPage(tablets[0]);
    const shown = () => page.evaluate(() => window.pad.shown);
    assert.equal(await shown(), true, "a coarse pointer shows the pad");
    // The screen's own keyboard types into a text: that tells of no real keyboard.
    await page.evaluate(() => {
        const text = document.createElement("textarea");
        document.body.appendChild(text);
        text.focus();
    });
    await page.keyboard.press("Enter");
    assert.equal(await shown(), true, "Enter typed into a text keeps the pad");
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press("ArrowUp");
    assert.equal(await shown(), false, "an arrow key of a keyboard hides it");
    const points = await padPoints(page);
    await touch(page, "touchStart", [{ id: 1, x: points.middle.x + 400, y: 100 }]);
    await touch(page, "touchEnd", []);
    assert.equal(await shown(), true, "a finger on the game brings it back");
    await page.close();
});

test("the pad is large enough for a child's finger and on screen, held either way", async (t) => {
    for (const size of tablets) {
        await t.test(size.name, async () => {
            const page = await padPage(size);
            const boxes = await page.$$eval(".pad-cross, .pad-button", (all) => all.map((e) => e.getBoundingClientRect().toJSON()));
            const [cross, ...buttons] = boxes;
            assert.ok(cross.width >= 150 && cross.height >= 150, `the pad is ${cross.width} px wide`);
            for (const button of buttons)
                assert.ok(button.width >= 76 && button.height >= 76, `a button is ${button.width} px wide`);
            for (const box of boxes)
                assert.ok(box.left >= 0 && box.top >= 0 && box.right <= size.width && box.bottom <= size.height, "on screen");
            const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
            for (let i = 0; i < boxes.length; ++i)
                for (let j = i + 1; j < boxes.length; ++j)
                    assert.ok(!overlap(boxes[i], boxes[j]), "no control lies over another");
            await page.close();
        });
    }
});

// The native runtime's picture of the object's first frame, run where the working folder's
// files lie: the reference a written-out game must show.
function nativeFrame(object) {
    assert.ok(nativeHspcmp && fs.existsSync(nativeHspcmp), "MORSILO_NATIVE_HSPCMP names the desktop build's hspcmp");
    const nativeHsp3 = path.join(path.dirname(nativeHspcmp), "hsp3");
    const work = fs.mkdtempSync(path.join(folder, "native-"));
    for (const name of fs.readdirSync(path.join(sourceDir, "assets/Default")))
        fs.copyFileSync(path.join(sourceDir, "assets/Default", name), path.join(work, name));
    fs.writeFileSync(path.join(work, "obj"), object);
    execFileSync(nativeHsp3, ["--frames", "1", "--screenshot", path.join(work, "shot.png"), path.join(work, "obj")], { cwd: work });
    return readPng(fs.readFileSync(path.join(work, "shot.png")));
}

// The game's data elements of a written-out page, read as the player reads them.
function packOf(html) {
    const decode = (text) => Buffer.from(text, "base64");
    const object = /<script type="application\/octet-stream" id="game-object" data-title="([^"]*)" data-texts="([^"]*)">([^<]*)<\/script>/.exec(html);
    assert.ok(object, "the page holds the game's object");
    const files = new Map();
    for (const match of html.matchAll(/<script type="application\/octet-stream" class="game-file" data-name="([^"]*)">([^<]*)<\/script>/g))
        files.set(decode(match[1]).toString("utf8"), decode(match[2]));
    return { title: decode(object[1]).toString("utf8"), texts: JSON.parse(decode(object[2]).toString("utf8")), object: decode(object[3]), files };
}

// Opens a written-out page from its file with every request it makes for another file
// written down; resolves once the game showed its first frame.
async function openWrittenPage(file, size) {
    const page = await tabletPage(size);
    page.requests = [];
    await page.setRequestInterception(true);
    page.on("request", (request) => {
        // The module's wasm comes from a data: URL inside the page itself.
        if (!request.url().startsWith("data:"))
            page.requests.push(request.url());
        void request.continue();
    });
    await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
    await page.waitForFunction(() => Number(document.querySelector(".game-panel")?.dataset.frames ?? "0") > 0, { timeout: 30000 });
    return page;
}

async function canvasPixels(page) {
    return page.$eval(".game-canvas", (canvas) => {
        const image = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
        return { width: image.width, height: image.height, rgba: Array.from(image.data) };
    });
}

// Pixels further than a few steps apart in any channel; the rest is the canvas's rounding.
function differingPixels(a, b) {
    let count = 0;
    for (let i = 0; i < a.length; i += 4) {
        if (Math.abs(a[i] - b[i]) > 6 || Math.abs(a[i + 1] - b[i + 1]) > 6 || Math.abs(a[i + 2] - b[i + 2]) > 6)
            ++count;
    }
    return count;
}

// The studio in a tab that has no save picker, so that 書出 falls back to a download; on a
// desktop's screen unless a tablet's size is given.
async function studioWithScript(script, downloads, tablet = null) {
    const context = await browser.createBrowserContext();
    await context.overridePermissions(origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    const page = await context.newPage();
    await page.setViewport(tablet ? { width: tablet.width, height: tablet.height, hasTouch: true, isMobile: true } : { width: 1280, height: 800 });
    page.touch = await page.createCDPSession();
    await page.evaluateOnNewDocument(() => { delete window.showSaveFilePicker; window.showSaveFilePicker = undefined; });
    const session = await page.createCDPSession();
    await session.send("Page.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    page.errors = [];
    page.on("pageerror", (error) => page.errors.push(error.message));
    await page.goto(origin + "/", { waitUntil: "load" });
    await page.waitForSelector("body[data-ready]");
    await page.evaluate((text) => navigator.clipboard.writeText(text), script);
    // Held upright, a tablet shows one pane at a time: the script's tab first.
    const scriptTab = await page.$('button[data-pane="script"]');
    if (scriptTab && await scriptTab.isVisible())
        await scriptTab.click();
    await page.click(".cm-content");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyV");
    await page.keyboard.up("Control");
    await page.waitForFunction((text) => document.querySelector("#editor").scriptText === text, {}, script);
    return page;
}

async function waitForFile(file) {
    for (let i = 0; i < 200 && !fs.existsSync(file); ++i)
        await sleep(50);
    assert.ok(fs.existsSync(file), `${path.basename(file)} was written`);
}

test("書出 writes one HTML file that runs the game by itself from a file:// URL", async (t) => {
    const script = fs.readFileSync(path.join(sourceDir, "tests/toolchain/data/drawing/three_d.hsp"), "utf8").replace(/\r\n/g, "\n");
    const downloads = fs.mkdtempSync(path.join(folder, "downloads-"));
    const studio = await studioWithScript(script, downloads);
    await studio.click("#export-game");
    await studio.waitForFunction(() => document.querySelector("#status").textContent.includes("書き出しました"));
    assert.equal(await studio.$eval("#status", (e) => e.textContent), "ゲームを1つのHTMLファイル「game.html」に書き出しました。ブラウザーで開くと遊べます。");
    const written = path.join(downloads, "game.html");
    await waitForFile(written);
    assert.deepEqual(studio.errors, []);
    await studio.close();

    const html = fs.readFileSync(written, "utf8");
    const pack = packOf(html);
    assert.equal(pack.title, "game");
    assert.equal(pack.texts.stop, "停止", "the game panel's texts go with the game");
    // The pack list: the files of the working folder that the script names, in its order.
    assert.deepEqual([...pack.files.keys()], ["Ground.mqo", "Jersey.sig", "Walk.qua"]);
    for (const [name, bytes] of pack.files)
        assert.ok(bytes.equals(fs.readFileSync(path.join(sourceDir, "assets/Default", name))), `${name} as the working folder holds it`);
    const reference = nativeFrame(pack.object);

    // Alone in a folder of its own: nothing beside it to lean on.
    const alone = fs.mkdtempSync(path.join(folder, "alone-"));
    const file = path.join(alone, "game.html");
    fs.copyFileSync(written, file);
    for (const size of tablets) {
        await t.test(size.name, async () => {
            const page = await openWrittenPage(file, size);
            assert.deepEqual(page.requests, [pathToFileURL(file).href], "the page asks for no other file");
            const shown = await canvasPixels(page);
            assert.deepEqual([shown.width, shown.height], [reference.width, reference.height]);
            const differing = differingPixels(shown.rgba, reference.rgba);
            assert.ok(differing <= shown.width * shown.height * 0.005, `${differing} pixels differ from the native runtime's`);
            assert.equal(await page.title(), "game");
            await shot(page, `tablet2-written-game-${size.name}.png`);
            assert.deepEqual(page.errors, []);
            await page.close();
        });
    }
});

test("a name or a byte of the game's files cannot break out of the written page", async () => {
    const built = await esbuild.build({ entryPoints: [path.join(sourceDir, "web/src/exportGame.ts")], bundle: true, write: false,
        format: "esm", target: "es2020", logLevel: "warning" });
    const writer = await import("data:text/javascript;base64," + Buffer.from(built.outputFiles[0].text).toString("base64"));
    const script = fs.readFileSync(path.join(sourceDir, "tests/toolchain/data/drawing/square.hsp"));
    // The object of a small drawing program, compiled by the desktop's compiler.
    const source = path.join(folder, "square.hsp");
    fs.writeFileSync(source, script);
    execFileSync(nativeHspcmp, [source, path.join(folder, "square.ax")]);
    const object = new Uint8Array(fs.readFileSync(path.join(folder, "square.ax")));
    const hostile = [
        "</script><script>window.broken = 1</script>",
        "<!--<script>window.broken = 2//",
        "\" onload=\"window.broken = 3\" x=\".txt",
        "名前 & <b>.txt",
    ];
    const files = new Map(hostile.map((name, i) => [name, new TextEncoder().encode(`</script><img src=x onerror="window.broken = ${10 + i}">`)]));
    const title = "</title><script>window.broken = 20</script>";
    const template = fs.readFileSync(path.join(siteDir, "player.html"), "utf8");
    const file = path.join(folder, "hostile.html");
    fs.writeFileSync(file, writer.gamePage(template, { title, texts: { stop: "</script><script>window.broken = 21</script>" }, object, files }));

    const page = await openWrittenPage(file, tablets[1]);
    assert.equal(await page.evaluate(() => window.broken), undefined, "nothing of the pack ran");
    assert.equal(await page.$$eval("img", (images) => images.length), 0, "nothing of the pack became an element");
    const carried = await page.$$eval("script.game-file", (elements) => elements.map((e) =>
        new TextDecoder().decode(Uint8Array.from(atob(e.dataset.name), (c) => c.charCodeAt(0)))));
    assert.deepEqual(carried, hostile, "every name comes back as it went in");
    assert.equal(await page.title(), title, "the title is text, never markup");
    assert.equal(await page.$eval(".game-stop", (button) => button.textContent), "</script><script>window.broken = 21</script>", "a text is text");
    assert.deepEqual(page.errors, []);
    await page.close();
});

// Where the figure (its red shirt) is on the game's screen: the middle of its red pixels.
function figureAt({ width, rgba }) {
    let count = 0;
    let sumX = 0;
    let sumY = 0;
    for (let i = 0; i < rgba.length; i += 4) {
        if (rgba[i] > 140 && rgba[i + 1] < 90 && rgba[i + 2] < 90) {
            const pixel = i / 4;
            sumX += pixel % width;
            sumY += Math.floor(pixel / width);
            ++count;
        }
    }
    return count > 0 ? { x: sumX / count, y: sumY / count, size: count } : null;
}

// Each control of the pad held for a while, and where it sends the figure: the pad's right
// arrow reaches the game through E3DGetKeyboardState, its left arrow through stick, the space
// button through getkey.
const padWalks = [
    { name: "the right arrow (E3DGetKeyboardState)", control: "right", moves: (from, to) => to.x - from.x >= 15 },
    { name: "the left arrow (stick)", control: "left", moves: (from, to) => from.x - to.x >= 15 },
    { name: "the space button (getkey), away from the camera", control: "space", moves: (from, to) => from.y - to.y >= 2 && to.size < from.size },
];

async function holdOnPad(page, point, milliseconds) {
    await touch(page, "touchStart", [{ id: 1, ...point }]);
    await sleep(milliseconds);
    await touch(page, "touchEnd", []);
    await sleep(150);
}

test("the pad walks the figure of a written-out game, opened from its file on a tablet", async (t) => {
    const script = fs.readFileSync(path.join(sourceDir, "web/tests/data/pad_walk.hsp"), "utf8").replace(/\r\n/g, "\n");
    const downloads = fs.mkdtempSync(path.join(folder, "downloads-"));
    const studio = await studioWithScript(script, downloads);
    await studio.click("#export-game");
    const written = path.join(downloads, "game.html");
    await waitForFile(written);
    await studio.close();
    for (const size of tablets) {
        await t.test(size.name, async (t2) => {
            const page = await openWrittenPage(written, size);
            assert.notEqual(await page.$eval(".game-pad", (pad) => getComputedStyle(pad).display), "none", "the pad shows on a touch screen");
            const points = await padPoints(page);
            await shot(page, `tablet2-pad-${size.name}.png`);
            for (const walk of padWalks) {
                await t2.test(walk.name, async () => {
                    const from = figureAt(await canvasPixels(page));
                    assert.ok(from, "the figure is on the screen");
                    await holdOnPad(page, points[walk.control], 500);
                    const to = figureAt(await canvasPixels(page));
                    assert.ok(to && walk.moves(from, to), `from ${JSON.stringify(from)} to ${JSON.stringify(to)}`);
                });
            }
            assert.deepEqual(page.errors, []);
            await page.close();
        });
    }
});

test("the studio's game panel has the pad on a tablet, and it walks the figure", async (t) => {
    const script = fs.readFileSync(path.join(sourceDir, "web/tests/data/pad_walk.hsp"), "utf8").replace(/\r\n/g, "\n");
    for (const size of tablets) {
        await t.test(size.name, async () => {
            const downloads = fs.mkdtempSync(path.join(folder, "downloads-"));
            const page = await studioWithScript(script, downloads, size);
            await page.click("#compile-run");
            await page.waitForFunction(() => Number(document.querySelector(".game-panel")?.dataset.frames ?? "0") > 2, { timeout: 30000 });
            assert.notEqual(await page.$eval(".game-panel .game-pad", (pad) => getComputedStyle(pad).display), "none", "the pad shows on the panel");
            const boxes = await page.$$eval(".game-panel .pad-cross, .game-panel .pad-button", (all) => all.map((e) => e.getBoundingClientRect().toJSON()));
            for (const box of boxes)
                assert.ok(box.left >= 0 && box.top >= 0 && box.right <= size.width && box.bottom <= size.height, "the pad's controls are on screen");
            await shot(page, `tablet2-studio-pad-${size.name}.png`);
            const points = await padPoints(page);
            const from = figureAt(await canvasPixels(page));
            await holdOnPad(page, points.right, 500);
            const to = figureAt(await canvasPixels(page));
            assert.ok(from && to && to.x - from.x >= 15, `from ${JSON.stringify(from)} to ${JSON.stringify(to)}`);
            assert.deepEqual(page.errors, []);
            await page.close();
        });
    }
});
