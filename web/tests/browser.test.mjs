// The studio in a real browser: headless Chromium driven with real clicks and keys, as a
// learner uses it. MORSILO_SITE_DIR names the built site; MORSILO_SHOTS_DIR, when given, gets
// screenshots of what the tests saw.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launchChromium, serve, sleep } from "./browserSupport.mjs";
import { readPng } from "./png.mjs";

const siteDir = process.env.MORSILO_SITE_DIR;
const shotsDir = process.env.MORSILO_SHOTS_DIR;
assert.ok(siteDir && fs.existsSync(path.join(siteDir, "index.html")), "MORSILO_SITE_DIR names the built site");

let server;
let browser;
let origin;
const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "morsilo-downloads-"));

before(async () => {
    server = await serve(path.resolve(siteDir));
    origin = `http://127.0.0.1:${server.address().port}`;
    browser = await launchChromium(["--window-size=1280,800"]);
    await browser.defaultBrowserContext().overridePermissions(origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
});

after(async () => {
    await browser?.close();
    server?.close();
    fs.rmSync(downloads, { recursive: true, force: true });
});

async function shot(page, name) {
    if (!shotsDir)
        return;
    fs.mkdirSync(shotsDir, { recursive: true });
    await page.screenshot({ path: path.join(shotsDir, name) });
}

// A studio tab; downloads land in the test's folder, as 保存 falls back to one without a picker.
// Each test has a browser profile of its own (its own storage), unless it hands one in.
async function newProfile() {
    const context = await browser.createBrowserContext();
    await context.overridePermissions(origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    return context;
}

async function openStudio({ withoutPicker = true, profile = null } = {}) {
    const page = await (profile ?? (await newProfile())).newPage();
    await page.setViewport({ width: 1280, height: 800 });
    if (withoutPicker)
        await page.evaluateOnNewDocument(() => { delete window.showSaveFilePicker; window.showSaveFilePicker = undefined; });
    const session = await page.createCDPSession();
    await session.send("Page.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    page.errors = errors;
    await page.goto(origin + "/", { waitUntil: "load" });
    await page.waitForSelector("body[data-ready]");
    return page;
}

const frameOf = async (page) => (await page.$("#tutorial")).contentFrame();
const pageName = (page) => page.$eval("#tutorial", (f) => f.dataset.page);
const editorText = (page) => page.$eval("#editor", (e) => e.scriptText);
const statusText = (page) => page.$eval("#status", (e) => e.textContent);

// Waits for the frame to show the page.
async function waitForPage(page, name) {
    await page.waitForFunction((n) => {
        const f = document.querySelector("#tutorial");
        return f.dataset.page === n && f.contentDocument?.readyState === "complete" && f.contentDocument.querySelector("body");
    }, {}, name);
    await sleep(50);
}

// Clicks the link to the page in the tutorial frame, as the learner does.
async function followLink(page, target) {
    const frame = await frameOf(page);
    const link = await frame.waitForSelector(`a[href="${target}.html"]`);
    await link.click();
    await waitForPage(page, `${target}.html`);
}

// The gutter's mark of the step's arrow in view: scrolled to with the wheel over the editor.
async function findArrow(page) {
    const editor = await page.$(".cm-scroller");
    const box = await editor.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    for (let i = 0; i < 3; ++i)
        await page.mouse.wheel({ deltaY: -50000 });
    await sleep(50);
    for (let i = 0; i < 60; ++i) {
        const arrows = await page.$$("canvas[data-arrow]");
        for (const arrow of arrows) {
            const b = await arrow.boundingBox();
            if (b && b.y >= box.y && b.y + b.height <= box.y + box.height)
                return arrow;
        }
        await page.mouse.wheel({ deltaY: 200 });
        await sleep(30);
    }
    return null;
}

// Does what the page asks: copies the code with a click on the page, then pastes it at the
// arrow, or deletes the lines at a blue arrow.
async function doStep(page) {
    await sleep(150);
    const arrow = await findArrow(page);
    if (!arrow)
        return null;
    const mode = Number((await arrow.evaluate((c) => c.dataset.arrow)).split("-")[0]);
    const frame = await frameOf(page);
    const code = await frame.$("pre");
    assert.ok(mode === 2 || code, "a red or green step shows its code");
    if (mode === 2) {
        await arrow.click();
        await page.keyboard.press("Delete");
    } else {
        await code.click();
        await page.waitForFunction(() => document.querySelector("#status").textContent.includes("クリップボード"));
        await arrow.click();
        await page.keyboard.down("Control");
        await page.keyboard.press("KeyV");
        await page.keyboard.up("Control");
    }
    await page.waitForFunction(() => document.querySelector("canvas[data-arrow$='-outline']") !== null, { timeout: 5000 });
    return mode;
}

const road = ["template", "index", "add_character", "disp_character", "index", "addition0", "animation_character0", "pose_character0", "progress_character0", "index", "addition0", "operate_character0", "index", "deletion0", "delete_operate0", "index", "change_camera", "change_move_camera0", "index", "ground", "add_ground", "disp_ground", "index", "addition0", "conflict_character0", "index", "deletion0", "delete_pose0"];

test("a learner walks a road of steps by clicking arrows and pasting, and every step is done", async () => {
    const page = await openStudio();
    await waitForPage(page, "index.html");
    const modes = [];
    for (const target of road) {
        await followLink(page, target);
        const mode = await doStep(page);
        if (mode !== null)
            modes.push(mode);
        assert.equal((await page.$$("canvas[data-warning]")).length, 0, `no drift after ${target}`);
    }
    assert.ok(modes.length >= 12, `steps with code: ${modes.length}`);
    assert.ok(modes.includes(0) && modes.includes(1) && modes.includes(2), `red, green and blue steps: ${modes}`);
    assert.equal(await statusText(page), "できました。左のページのリンクで次へ進みましょう。");
    await shot(page, "road.png");
    assert.deepEqual(page.errors, []);
    await page.close();
});

// Opens a studio and takes the template step by copying and pasting, as on the road.
async function studioWithTemplate(profile = null) {
    const page = await openStudio({ profile });
    await waitForPage(page, "index.html");
    await followLink(page, "template");
    assert.equal(await doStep(page), 0);
    return page;
}

// Puts the caret at the start of a 1-based line with real clicks and keys.
async function caretToLine(page, line) {
    await page.click(".cm-content");
    await page.keyboard.down("Control");
    await page.keyboard.press("Home");
    await page.keyboard.up("Control");
    for (let i = 1; i < line; ++i)
        await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Home");
}

test("a slip of one line too many shows the drift mark at its line, and undo takes it back", async () => {
    const page = await studioWithTemplate();
    await followLink(page, "index");
    await followLink(page, "add_character");
    await caretToLine(page, 3);
    await page.keyboard.type("mes \"slip\"");
    await page.keyboard.press("Enter");
    await page.waitForSelector("canvas[data-warning]");
    const line = await page.$eval("canvas[data-warning]", (c) => Number(c.dataset.line));
    assert.equal(line, 3);
    assert.match(await statusText(page), /^3行目あたりがお手本とずれています。/);
    await shot(page, "drift.png");
    for (let i = 0; i < 2; ++i) {
        await page.keyboard.down("Control");
        await page.keyboard.press("KeyZ");
        await page.keyboard.up("Control");
    }
    await page.waitForFunction(() => document.querySelector("canvas[data-warning]") === null);
    assert.equal(await statusText(page), "レディ");
    await page.close();
});

test("a compile error opens the desktop's box and marks its line until the text changes", async () => {
    const page = await studioWithTemplate();
    await caretToLine(page, 4);
    await page.keyboard.type("mesx \"typo\"");
    await page.keyboard.press("Enter");
    await page.click("#compile-run");
    const box = await page.waitForSelector("dialog.message-box[open]");
    const title = await box.$eval("h2", (h) => h.textContent);
    const text = await box.$eval(".message-text", (p) => p.textContent);
    assert.equal(title, "スクリプトにエラーがあります");
    assert.match(text, /^4行目: /);
    await shot(page, "compile-error.png");
    await (await box.$("button")).click();
    const marked = await page.$eval("canvas[data-error]", (c) => Number(c.dataset.line));
    assert.equal(marked, 4);
    const selected = await page.$eval("#editor", (e) => e.selectedText);
    assert.equal(selected, "mesx \"typo\"");
    await page.keyboard.press("End");
    await page.keyboard.type(" ");
    await page.waitForFunction(() => document.querySelector("canvas[data-error]") === null);
    await page.close();
});

// The spans of the editor's lines that carry a colour class, with their text and colour.
const colouredSpans = (page) => page.$$eval(".cm-content [class*='cm-hsp-']", (spans) => spans.map((span) => ({
    text: span.textContent,
    role: [...span.classList].find((c) => c.startsWith("cm-hsp-")).slice("cm-hsp-".length),
    colour: getComputedStyle(span).color,
})));

test("the editor colours commands, texts and a comment over lines in the desktop's colours", async () => {
    const page = await openStudio();
    await page.click(".cm-content");
    for (const line of ["mes \"hello\" ; note", "mess 1", "/* a comment", "over two lines */ E3DInit", "*main"]) {
        await page.keyboard.type(line);
        await page.keyboard.press("Enter");
    }
    await page.waitForFunction(() => document.querySelectorAll(".cm-hsp-label").length > 0);
    const spans = await colouredSpans(page);
    const expected = [
        { text: "mes", role: "command", colour: "rgb(108, 182, 255)" },
        { text: "\"hello\"", role: "string", colour: "rgb(242, 204, 96)" },
        { text: "; note", role: "comment", colour: "rgb(139, 148, 158)" },
        // "mess" is no command: it keeps the editor's own white, which is how a slip shows.
        { text: "1", role: "number", colour: "rgb(181, 224, 140)" },
        { text: "/* a comment", role: "comment", colour: "rgb(139, 148, 158)" },
        { text: "over two lines */", role: "comment", colour: "rgb(139, 148, 158)" },
        { text: "E3DInit", role: "command3d", colour: "rgb(255, 166, 87)" },
        { text: "*main", role: "label", colour: "rgb(255, 123, 156)" },
    ];
    assert.deepEqual(spans, expected);
    await shot(page, "colouring.png");
    // Opening a comment above colours the lines below it at once; closing it gives them back.
    await caretToLine(page, 1);
    await page.keyboard.type("/*");
    await page.waitForFunction(() => document.querySelector(".cm-line .cm-hsp-command") === null);
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Backspace");
    await page.waitForFunction(() => document.querySelector(".cm-line .cm-hsp-command")?.textContent === "mes");
    await page.close();
});

test("Tab, 列 and F1 in the page follow the desktop's editor", async () => {
    const page = await openStudio();
    await page.click(".cm-content");
    await page.keyboard.press("Tab");
    await page.keyboard.type("日本 mes");
    assert.equal(await editorText(page), "\t日本 mes", "Tab puts a tab character, as the desktop's editor does");
    // A tab reaches column 9 and each Japanese character takes two columns.
    assert.equal(await page.$eval("#caret", (e) => e.textContent), "行 1, 列 17");
    await page.keyboard.press("F1");
    const box = await page.waitForSelector("dialog.message-box[open]");
    assert.match(await box.$eval(".message-text", (p) => p.textContent), /^mes\n/);
    await page.close();
});

// The columns of a line's mark, read from its canvas along its middle row: where the grey strip
// ends, the right edge of the number's white, and the first column of the arrow's colour.
const markColumns = (page, line) => page.$eval(`canvas.line-mark[data-line="${line}"]`, (canvas) => {
    const g = canvas.getContext("2d");
    const y = Math.floor(canvas.height / 2);
    const row = g.getImageData(0, y, canvas.width, 1).data;
    const at = (x) => [row[4 * x], row[4 * x + 1], row[4 * x + 2]].join(",");
    let stripEnd = 0;
    let whiteEnd = 0;
    let arrowStart = -1;
    for (let x = 0; x < canvas.width; ++x) {
        const pixel = at(x);
        if (pixel === "200,200,200")
            stripEnd = x + 1;
        if (pixel === "255,255,255")
            whiteEnd = x + 1;
        if (arrowStart < 0 && pixel === "255,0,0")
            arrowStart = x;
    }
    return { width: canvas.width, stripEnd, whiteEnd, arrowStart };
});

test("past 99 lines the gutter widens: numbers are not cut and the arrow moves right with the strip", async () => {
    const page = await openStudio();
    await waitForPage(page, "index.html");
    await followLink(page, "template");
    await doStep(page);
    await followLink(page, "index");
    await followLink(page, "add_character");
    const arrow = await findArrow(page);
    const arrowLine = Number(await arrow.evaluate((c) => c.dataset.line));
    const narrow = await markColumns(page, arrowLine);
    assert.ok(narrow.arrowStart > 0, "the red arrow is drawn");
    // A hundred more lines at the script's end: the arrow stays where the step is.
    await page.evaluate(() => navigator.clipboard.writeText("\n".repeat(100)));
    await page.click(".cm-content");
    await page.keyboard.down("Control");
    await page.keyboard.press("End");
    await page.keyboard.press("KeyV");
    await page.keyboard.up("Control");
    await page.waitForFunction((n) => document.querySelector(`canvas.line-mark[data-line="${n}"]`), {}, 110);
    const last = Number(await page.$$eval("canvas.line-mark", (all) => Math.max(...all.map((c) => Number(c.dataset.line)))));
    assert.ok(last >= 100, `a line of three digits is in view: ${last}`);
    const wide = await markColumns(page, last);
    const extra = wide.width - narrow.width;
    assert.ok(extra > 0, `the strip widened: ${narrow.width} -> ${wide.width}`);
    assert.equal(wide.stripEnd - narrow.stripEnd, extra, "the grey strip is what widened, not the lane");
    assert.ok(wide.whiteEnd < wide.stripEnd, `the number ${last} fits in the strip (${wide.whiteEnd} of ${wide.stripEnd})`);
    await shot(page, "gutter-wide-numbers.png");
    // Back at the arrow: it moved right as far as the strip widened, so it covers no more of its number.
    await findArrow(page);
    const moved = await markColumns(page, arrowLine);
    assert.equal(moved.width, wide.width, "every line's mark has the same width");
    assert.equal(moved.arrowStart - narrow.arrowStart, extra);
    await shot(page, "gutter-wide-arrow.png");
    // Under a hundred lines again, the strip narrows back.
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyZ");
    await page.keyboard.up("Control");
    await page.waitForFunction((w) => document.querySelector("canvas.line-mark")?.width === w, {}, narrow.width);
    assert.deepEqual(page.errors, []);
    await page.close();
});

// Opens a menu of the page's menu bar and clicks one of its items, as the learner does.
async function chooseMenu(page, menu, item) {
    await page.click(`#menubar .menu-title[data-menu="${menu}"]`);
    const entry = await page.waitForSelector(`#menubar .menu-items.shown .menu-item[data-command="${item}"]`, { visible: true });
    await entry.click();
}

test("the page's menu bar has the desktop's menus and items, and its items do what they say", async () => {
    const page = await openStudio();
    const menus = await page.$$eval("#menubar .menu", (all) => all.map((menu) => ({
        title: menu.querySelector(".menu-title").textContent,
        items: [...menu.querySelectorAll(".menu-items > *")].map((item) => item.tagName === "HR" ? "-"
            : item.querySelector(".menu-label").textContent + (item.disabled ? " (greyed)" : "")),
    })));
    assert.deepEqual(menus, [
        { title: "ファイル(F)", items: ["新規作成", "開く(O)...", "上書き保存(S)", "名前を付けて保存(A)...", "-", "-", "アプリケーションの終了(X) (greyed)"] },
        { title: "編集(E)", items: ["元に戻す(U)", "やり直し(R)", "-", "切り取り", "コピー", "貼り付け", "-", "この手順のコードをコピー", "-", "すべて選択(A)", "検索"] },
        { title: "HSP(S)", items: ["コンパイル・実行", "実行ファイル自動作成", "-", "お手本と比べる"] },
        { title: "表示(V)", items: ["ツール バー(T)", "ステータス バー(S)", "色分け表示"] },
        { title: "ヘルプ(H)", items: ["目次(H)", "-", "レジストリの削除(U) (greyed)", "-", "バージョン情報 MorsiloStudio(A)..."] },
    ]);
    await page.click("#menubar .menu-title[data-menu='ファイル(F)']");
    await page.hover("#menubar .menu-item[data-command='openFile']");
    assert.equal(await statusText(page), "保存した作業ファイルを開く", "the desktop's prompt shows while the item is pointed at");
    assert.equal(await page.$eval("#menubar .menu-item[data-command='openFile'] .menu-keys", (k) => k.textContent), "Ctrl+O");
    await shot(page, "menus.png");
    await page.keyboard.press("Escape");

    await page.click(".cm-content");
    await page.keyboard.type("mes \"a\"");
    await page.waitForSelector(".cm-hsp-command");
    await chooseMenu(page, "表示(V)", "toggleColouring");
    await page.waitForFunction(() => document.querySelector("[class*='cm-hsp-']") === null);
    await page.click("#menubar .menu-title[data-menu='表示(V)']");
    assert.equal(await page.$eval("#menubar .menu-item[data-command='toggleColouring']", (i) => i.classList.contains("checked")), false);
    await page.click("#menubar .menu-item[data-command='toggleColouring']");
    await page.waitForSelector(".cm-hsp-command");
    await chooseMenu(page, "表示(V)", "toggleStatusBar");
    assert.equal(await page.$eval("#statusbar", (bar) => bar.offsetHeight), 0, "the status bar is hidden");
    await chooseMenu(page, "編集(E)", "selectAll");
    await chooseMenu(page, "編集(E)", "cut");
    await page.waitForFunction(() => document.querySelector("#editor").scriptText === "");
    await chooseMenu(page, "編集(E)", "undo");
    await page.waitForFunction(() => document.querySelector("#editor").scriptText === "mes \"a\"");
    await chooseMenu(page, "HSP(S)", "compileRun");
    // The game of mes "a" runs in the panel and waits at its end.
    await page.waitForFunction(() => Number(document.querySelector(".game-panel.shown")?.dataset.frames ?? "0") > 0);
    assert.equal(await page.$eval(".game-panel", (p) => p.dataset.state), "running");
    assert.deepEqual(page.errors, []);
    await page.close();
});

test("お手本と比べる shows the script beside the model answer from the core, and copies the answer", async () => {
    const page = await studioWithTemplate();
    await followLink(page, "index");
    await followLink(page, "add_character");
    await caretToLine(page, 3);
    await page.keyboard.type("mes \"slip\"");
    await page.keyboard.press("Enter");
    await page.waitForSelector("canvas[data-warning]");
    const script = await editorText(page);
    await chooseMenu(page, "HSP(S)", "compareWithAnswer");
    const box = await page.waitForSelector("dialog.answer-compare[open]");
    assert.equal(await box.$eval("h2", (h) => h.textContent), "お手本と比べる");
    assert.equal(await box.$eval(".compare-summary", (p) => p.textContent), "3行目からちがいがあります。");
    const added = await box.$$eval("tr[data-kind='added']", (rows) => rows.map((row) => ({
        line: row.cells[0].textContent, text: row.cells[1].textContent, answer: row.cells[3].textContent,
        colour: getComputedStyle(row.cells[1]).backgroundColor,
    })));
    assert.deepEqual(added, [{ line: "3", text: "mes \"slip\"", answer: "", colour: "rgb(255, 224, 178)" }]);
    const same = await box.$$eval("tr[data-kind='same']", (rows) => rows.length);
    assert.ok(same > 10, `the equal lines are listed too: ${same}`);
    await shot(page, "compare.png");
    await (await box.$("button")).click();
    await page.waitForFunction(() => document.querySelector(".compare-summary").textContent.startsWith("お手本の全体をクリップボードに"));
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    // The answer after the step: the script without the slip, with the step's code in it.
    assert.ok(!copied.includes("slip"), copied);
    assert.ok(copied.includes("E3DSigLoad pathbuf.0, hsid(0)"), copied);
    assert.ok(copied.startsWith(script.split("\n").slice(0, 2).join("\n")), copied);
    await (await box.$$("button"))[1].click();
    assert.match(await statusText(page), /^クリップボードにはお手本の全体が入っています。/);
    await page.close();
});

// The newest download of the test's folder.
async function downloaded(name) {
    const file = path.join(downloads, name);
    for (let i = 0; i < 100 && !fs.existsSync(file); ++i)
        await sleep(50);
    return fs.readFileSync(file);
}

test("a save writes the work file and 開く brings back the script, the arrows and the page", async () => {
    const page = await studioWithTemplate();
    await followLink(page, "index");
    await followLink(page, "add_character");
    const script = await editorText(page);
    const arrow = await page.$eval("canvas[data-arrow]", (c) => c.dataset.line);
    await page.click("#save-file");
    const bytes = await downloaded("MorsiloStudio.mrsd");
    assert.equal(bytes.subarray(0, 8).toString("latin1"), "MRSD\r\n\x1a\n");
    await page.close();

    const other = await openStudio();
    const [chooser] = await Promise.all([other.waitForFileChooser(), other.click("#open-file")]);
    await chooser.accept([path.join(downloads, "MorsiloStudio.mrsd")]);
    await waitForPage(other, "add_character.html");
    assert.equal(await editorText(other), script);
    assert.equal(await other.$eval("canvas[data-arrow]", (c) => c.dataset.line), arrow);
    assert.equal(await statusText(other), "開きました: MorsiloStudio.mrsd");
    assert.match(await other.title(), /^MorsiloStudio\.mrsd - MorsiloStudio for HSP/);

    // A damaged file is refused with the reason, and the work on show stays.
    const damaged = path.join(downloads, "damaged.mrsd");
    fs.writeFileSync(damaged, bytes.subarray(0, bytes.length - 3));
    const [again] = await Promise.all([other.waitForFileChooser(), other.click("#open-file")]);
    await again.accept([damaged]);
    const box = await other.waitForSelector("dialog.message-box[open]");
    assert.match(await box.$eval(".message-text", (p) => p.textContent), /^ファイルを読み込めません: damaged\.mrsd（/);
    await (await box.$("button")).click();
    assert.equal(await editorText(other), script);
    assert.equal(await pageName(other), "add_character.html");
    await other.close();
});

test("work left in a closed tab is offered on the next visit, and a second tab keeps its own", async () => {
    const profile = await newProfile();
    const page = await studioWithTemplate(profile);
    await followLink(page, "index");
    // A tab open beside it neither offers the first one's work nor overwrites it.
    const beside = await openStudio({ profile });
    await sleep(300);
    assert.equal(await beside.$("dialog.message-box[open]"), null);
    await caretToLine(beside, 1);
    await beside.keyboard.type("; beside");
    await sleep(1500);
    await beside.close();
    await followLink(page, "add_character");
    const script = await editorText(page);
    await sleep(1500);
    await page.close();

    // The newest work is offered first ...
    const next = await openStudio({ profile });
    const box = await next.waitForSelector("dialog.message-box[open]");
    assert.equal(await box.$eval(".message-text", (p) => p.textContent), "前回の作業を復元しますか？");
    await shot(next, "restore-question.png");
    const [yes] = await box.$$("button");
    await yes.click();
    await waitForPage(next, "add_character.html");
    assert.equal(await editorText(next), script);
    assert.equal(await statusText(next), "前回の作業を復元しました");

    // ... and the other tab's is still there for the visit after.
    const later = await openStudio({ profile });
    const again = await later.waitForSelector("dialog.message-box[open]");
    await (await again.$$("button"))[0].click();
    await later.waitForFunction(() => document.querySelector("#editor").scriptText.startsWith("; beside"));
    await later.close();
    await next.close();
});

test("after one visit the studio opens and works with the network cut: pages, editor, compile", async () => {
    // A server of its own, so that cutting it leaves the other tests' server alone.
    const own = await serve(path.resolve(siteDir));
    const address = `http://127.0.0.1:${own.address().port}/`;
    const profile = await browser.createBrowserContext();
    await profile.overridePermissions(address.slice(0, -1), ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    const page = await profile.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    page.errors = errors;
    await page.goto(address, { waitUntil: "load" });
    await page.waitForSelector("body[data-ready]");
    // The worker has cached the site once it controls the page.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    const manifest = await page.evaluate(async () => {
        const link = document.querySelector("link[rel=manifest]");
        const response = await fetch(link.href);
        return response.json();
    });
    assert.equal(manifest.display, "standalone");
    const iconSizes = [];
    for (const icon of manifest.icons) {
        const size = await page.evaluate(async (src) => {
            const bitmap = await createImageBitmap(await (await fetch(src)).blob());
            return `${bitmap.width}x${bitmap.height}`;
        }, icon.src);
        assert.equal(size, icon.sizes, icon.src);
        iconSizes.push(size);
    }
    assert.ok(iconSizes.includes("192x192") && iconSizes.includes("512x512"), `home-screen icons: ${iconSizes}`);

    // The network goes: the server stops and drops every connection.
    own.closeAllConnections();
    await new Promise((resolve) => own.close(resolve));
    const cut = await page.evaluate(async () => fetch("not-on-the-site.txt").then(() => "answered", () => "cut"));
    assert.equal(cut, "cut");

    await page.reload({ waitUntil: "load" });
    await page.waitForSelector("body[data-ready]");
    await waitForPage(page, "index.html");
    // The page's own style sheet came from the cache too.
    const frame = await frameOf(page);
    assert.equal(await frame.evaluate(() => getComputedStyle(document.body).backgroundColor), "rgb(251, 250, 245)", "the page is styled");
    await followLink(page, "template");
    assert.equal(await doStep(page), 0);
    await followLink(page, "index");
    await followLink(page, "add_character");
    assert.equal(await doStep(page), 0);
    await page.click("#compile-run");
    // The game runs with its figure's model from the cache: frames come and no error box.
    await page.waitForFunction(() => Number(document.querySelector(".game-panel").dataset.frames ?? "0") > 3);
    assert.equal(await page.$eval(".game-panel", (p) => p.dataset.state), "running");
    assert.equal(await page.$("dialog.message-box[open]"), null);
    assert.deepEqual(page.errors, []);
    await profile.close();
});

// A tablet without a keyboard: touch events only, and the page's sound watched (every audio
// output it opens, every sound it starts).
async function openTablet(width, height) {
    const page = await (await newProfile()).newPage();
    await page.setViewport({ width, height, hasTouch: true, isMobile: true });
    await page.evaluateOnNewDocument(() => {
        const Original = window.AudioContext;
        window.soundLog = { contexts: [], started: [] };
        window.AudioContext = class extends Original {
            constructor(...options) {
                super(...options);
                window.soundLog.contexts.push(this);
            }
        };
        const start = AudioBufferSourceNode.prototype.start;
        AudioBufferSourceNode.prototype.start = function (...when) {
            window.soundLog.started.push(this.buffer ? this.buffer.duration : 0);
            return start.apply(this, when);
        };
    });
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    page.errors = errors;
    await page.goto(origin + "/", { waitUntil: "load" });
    await page.waitForSelector("body[data-ready]");
    return page;
}

async function tap(page, element) {
    const box = await element.boundingBox();
    assert.ok(box, "the element to tap is on screen");
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Brings the pane to the front where the panes are tabs; side by side both are there.
async function showPane(page, pane) {
    const tab = await page.$(`#pane-tabs button[data-pane="${pane}"]`);
    if (await tab.evaluate((b) => b.offsetParent !== null))
        await tap(page, tab);
}

// A swipe with one finger over the region (the script or the page): moves its text by about
// dy pixels, at most most of the region's height.
async function swipe(page, region, dy) {
    const box = await (await page.$(region)).boundingBox();
    const x = box.x + box.width * 0.6;
    const from = dy > 0 ? box.y + box.height * 0.85 : box.y + box.height * 0.15;
    const to = from - Math.max(-box.height * 0.7, Math.min(box.height * 0.7, dy));
    await page.touchscreen.touchStart(x, from);
    for (let i = 1; i <= 8; ++i)
        await page.touchscreen.touchMove(x, from + ((to - from) * i) / 8);
    // The finger rests before it lifts: no fling goes on to swallow the next tap.
    await sleep(150);
    await page.touchscreen.touchMove(x, to);
    await page.touchscreen.touchEnd();
    await sleep(100);
}

// The part of the element that the region shows, or null.
async function shownPart(page, region, element) {
    const area = await (await page.$(region)).boundingBox();
    const box = await element.boundingBox();
    if (!box)
        return null;
    const top = Math.max(box.y, area.y);
    const bottom = Math.min(box.y + box.height, area.y + area.height);
    return bottom - top >= Math.min(box.height, 20) ? { x: box.x, y: top, width: box.width, height: bottom - top } : null;
}

// Swipes the region until the element shows in it, as a finger brings a link into view, and
// taps it there.
async function tapInView(page, region, element) {
    for (let i = 0; i < 30; ++i) {
        const part = await shownPart(page, region, element);
        if (part) {
            await page.touchscreen.tap(part.x + part.width / 2, part.y + part.height / 2);
            return;
        }
        const area = await (await page.$(region)).boundingBox();
        const box = await element.boundingBox();
        await swipe(page, region, box.y + box.height / 2 - (area.y + area.height / 2));
    }
    assert.fail("the element came into view");
}

// The step's arrow in view: on a touch screen the studio scrolls it there; failing that, it is
// found by swiping the script from its top.
async function swipeToArrow(page) {
    // A pane that was hidden draws its gutter again first.
    await page.waitForFunction(() => [...document.querySelectorAll(".cm-arrow-gutter canvas.line-mark")].some((c) => c.getBoundingClientRect().height > 0));
    const box = await (await page.$(".cm-scroller")).boundingBox();
    const arrowInView = async () => {
        for (const arrow of await page.$$("canvas[data-arrow]")) {
            const b = await arrow.boundingBox();
            if (b && b.y >= box.y && b.y + b.height <= box.y + box.height)
                return arrow;
        }
        return null;
    };
    for (let i = 0; i < 10; ++i) {
        const arrow = await arrowInView();
        if (arrow)
            return arrow;
        await sleep(100);
    }
    for (let i = 0; i < 40 && (await page.$eval(".cm-scroller", (s) => s.scrollTop)) > 0; ++i)
        await swipe(page, ".cm-scroller", -box.height);
    let stuck = 0;
    for (let i = 0; i < 60 && stuck < 3; ++i) {
        const arrow = await arrowInView();
        if (arrow)
            return arrow;
        const before = await page.$eval(".cm-scroller", (s) => s.scrollTop);
        await swipe(page, ".cm-scroller", box.height * 0.5);
        stuck = (await page.$eval(".cm-scroller", (s) => s.scrollTop)) === before ? stuck + 1 : 0;
    }
    return null;
}

const menuActions = (page) => page.$$eval(".tap-menu button", (items) => items.map((b) => `${b.dataset.action}:${b.textContent}`));

// Does the step with taps only: the code on the page (copied, with its click), the arrow, and
// the menu's "ここに貼り付け" or, at a blue arrow, "この行を削除".
async function tapStep(page, sizeName, shotTaken) {
    await sleep(100);
    await showPane(page, "script");
    let arrow = await swipeToArrow(page);
    if (!arrow)
        return null;
    const mode = Number((await arrow.evaluate((c) => c.dataset.arrow)).split("-")[0]);
    if (mode !== 2) {
        await showPane(page, "tutorial");
        const code = await (await frameOf(page)).$("pre");
        assert.ok(code, "a red or green step shows its code");
        await tapInView(page, "#tutorial", code);
        await page.waitForFunction(() => document.querySelector("#status").textContent.includes("クリップボード"));
        await showPane(page, "script");
        arrow = await swipeToArrow(page);
    }
    await tap(page, arrow);
    await page.waitForSelector(".tap-menu");
    assert.deepEqual(await menuActions(page), mode === 2 ? ["delete:この行を削除"] : ["paste:ここに貼り付け"]);
    // The tap opened no on-screen keyboard: the editor did not take the focus.
    assert.equal(await page.evaluate(() => document.activeElement?.closest(".cm-editor") ?? null), null);
    if (!shotTaken.has(mode)) {
        shotTaken.add(mode);
        await shot(page, `tablet-${sizeName}-menu-${["red", "green", "blue"][mode]}.png`);
    }
    await tap(page, await page.$(".tap-menu button"));
    await page.waitForFunction(() => document.querySelector("canvas[data-arrow$='-outline']") !== null, { timeout: 5000 });
    assert.equal(await page.$(".tap-menu"), null);
    return mode;
}

async function tapLink(page, target) {
    await showPane(page, "tutorial");
    const link = await (await frameOf(page)).waitForSelector(`a[href="${target}.html"]`);
    await tapInView(page, "#tutorial", link);
    await waitForPage(page, `${target}.html`);
}

const tabletSizes = [
    { name: "portrait", width: 768, height: 1024, tabs: true },
    { name: "landscape", width: 1024, height: 768, tabs: false },
];

for (const size of tabletSizes) {
    test(`on a ${size.width}x${size.height} tablet a learner walks the road with taps only`, async () => {
        const page = await openTablet(size.width, size.height);
        await waitForPage(page, "index.html");
        // The layout: tabs where the panes do not fit side by side, both panes where they do,
        // and nothing wider than the screen.
        const layout = await page.evaluate(() => {
            const shown = (id) => document.getElementById(id).getBoundingClientRect();
            return {
                tabs: document.querySelector("#pane-tabs").offsetParent !== null,
                tutorial: shown("tutorial").width,
                editor: shown("editor").width,
                overflow: document.documentElement.scrollWidth - innerWidth,
            };
        });
        assert.equal(layout.tabs, size.tabs);
        assert.equal(layout.overflow, 0);
        if (size.tabs)
            assert.deepEqual([layout.tutorial, layout.editor], [size.width, 0]);
        else
            assert.ok(layout.tutorial >= 400 && layout.editor >= 400, `side by side: ${layout.tutorial} and ${layout.editor}`);
        assert.equal(await page.evaluate(() => window.soundLog.contexts.length), 0, "no audio output before a touch");

        const modes = [];
        const shotTaken = new Set();
        for (const target of road) {
            await tapLink(page, target).catch(async (error) => {
                await shot(page, `tablet-${size.name}-failed.png`);
                assert.fail(`the link to ${target}: ${error.message} (status ${await statusText(page)})`);
            });
            const mode = await tapStep(page, size.name, shotTaken).catch((error) => assert.fail(`the step of ${target}: ${error.message}`));
            if (mode !== null)
                modes.push(mode);
            assert.equal((await page.$$("canvas[data-warning]")).length, 0, `no drift after ${target}`);
        }
        assert.ok(modes.includes(0) && modes.includes(1) && modes.includes(2), `red, green and blue steps: ${modes}`);
        assert.equal(await editorText(page), await page.evaluate(() => window.createMorsiloCore && document.querySelector("#editor").scriptText));
        assert.equal(await statusText(page), "できました。左のページのリンクで次へ進みましょう。");
        // The sound: one audio output, opened by a touch and running, and the clicks played.
        const sound = await page.evaluate(() => ({
            contexts: window.soundLog.contexts.length,
            state: window.soundLog.contexts[0]?.state,
            clicks: window.soundLog.started.filter((duration) => duration > 0.01).length,
        }));
        assert.deepEqual([sound.contexts, sound.state], [1, "running"]);
        assert.ok(sound.clicks >= 1, `clicks played: ${sound.clicks}`);
        await shot(page, `tablet-${size.name}-done.png`);
        assert.deepEqual(page.errors, []);
        await page.close();
    });
}

// ---------------------------------------------------------------------------------------------
// The game panel: 実行 runs the script's game on a canvas of the page.

const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");

// Puts the script into the editor as a learner pastes one, and runs it with F5.
async function runScript(page, script) {
    await page.evaluate((text) => navigator.clipboard.writeText(text), script);
    await page.click(".cm-content");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyA");
    await page.keyboard.press("KeyV");
    await page.keyboard.up("Control");
    await page.waitForFunction((text) => document.querySelector("#editor").scriptText === text, {}, script);
    await page.keyboard.press("F5");
    await page.waitForSelector(".game-panel.shown");
}

const panelState = (page) => page.$eval(".game-panel", (p) => p.dataset.state);
const framesShown = (page) => page.$eval(".game-panel", (p) => Number(p.dataset.frames ?? "0"));
const canvasPixels = (page) => page.$eval(".game-canvas", (c) => ({
    width: c.width,
    height: c.height,
    rgba: Array.from(c.getContext("2d").getImageData(0, 0, c.width, c.height).data),
}));

// The left edge of the red box that the key scripts draw on row y, or -1.
function redColumn(picture, y) {
    for (let x = 0; x < picture.width; ++x) {
        const at = (y * picture.width + x) * 4;
        if (picture.rgba[at] > 200 && picture.rgba[at + 1] < 60 && picture.rgba[at + 2] < 60)
            return x;
    }
    return -1;
}

test("the game panel shows the 3D figure as the desktop's runtime draws it", async () => {
    const page = await openStudio();
    const script = fs.readFileSync(path.join(sourceDir, "tests/toolchain/data/drawing/three_d.hsp"), "utf8").replace(/\r\n/g, "\n");
    await runScript(page, script);
    // The program draws one frame and stops: it waits for input with the frame on the canvas.
    await page.waitForFunction(() => Number(document.querySelector(".game-panel").dataset.frames ?? "0") > 0);
    const shown = await canvasPixels(page);
    const reference = readPng(fs.readFileSync(path.join(sourceDir, "tests/toolchain/data/drawing/three_d.png")));
    assert.deepEqual([shown.width, shown.height], [reference.width, reference.height]);
    let differing = 0;
    for (let i = 0; i < shown.rgba.length; i += 4) {
        const off = Math.max(...[0, 1, 2].map((c) => Math.abs(shown.rgba[i + c] - reference.rgba[i + c])));
        if (off > 2)
            ++differing;
    }
    assert.ok(differing <= shown.width * shown.height / 200, `pixels off the native picture: ${differing}`);
    assert.equal(await panelState(page), "running");
    await shot(page, "game-three-d.png");
    assert.deepEqual(page.errors, []);
    await page.close();
});

// Each key is read by one of the three ways a script reads keys; holding it moves the box.
const keyReaders = [
    { name: "stick", key: "ArrowRight", moves: 1 },
    { name: "getkey", key: "ArrowLeft", moves: -1 },
    { name: "E3DGetKeyboardState", key: "KeyD", moves: 1 },
];
const keyScript = `#include "e3dhsp3.as"
screen 0, 320, 60
dim keys, 256
x = 150
*frame
\tstick held, 15
\tif held & 4 : x += 4
\tgetkey left, 37
\tif left : x -= 4
\tE3DGetKeyboardState keys
\tif keys(68) : x += 4
\tredraw 0
\tcolor 0, 0, 0 : boxf
\tcolor 255, 0, 0 : boxf x, 20, x + 9, 29
\tredraw 1
\tawait 16
\tgoto *frame
`;

test("a key held on the game's canvas moves the box through stick, getkey and E3DGetKeyboardState", async (t) => {
    const page = await openStudio();
    await runScript(page, keyScript);
    await page.waitForFunction(() => Number(document.querySelector(".game-panel").dataset.frames ?? "0") > 2);
    await page.click(".game-canvas");
    for (const reader of keyReaders) {
        await t.test(reader.name, async () => {
            const before = redColumn(await canvasPixels(page), 25);
            assert.ok(before >= 0, "the box is drawn");
            await page.keyboard.down(reader.key);
            await sleep(400);
            await page.keyboard.up(reader.key);
            await sleep(100);
            const after = redColumn(await canvasPixels(page), 25);
            assert.ok((after - before) * reader.moves >= 20, `${reader.key}: from ${before} to ${after}`);
        });
    }
    // The keys stayed the game's: the script in the editor did not change.
    assert.equal(await editorText(page), keyScript);
    await page.close();
});

test("停止 stops the game, and F5 again runs one game at a time", async () => {
    const page = await openStudio();
    await runScript(page, keyScript);
    await page.waitForFunction(() => Number(document.querySelector(".game-panel").dataset.frames ?? "0") > 5);
    await page.click(".game-stop");
    assert.equal(await panelState(page), "stopped");
    const stoppedAt = await framesShown(page);
    await sleep(300);
    assert.equal(await framesShown(page), stoppedAt, "no frame after 停止");
    // F5 twice: the second run takes the place of the first; frames come at the script's pace.
    await page.click(".cm-content");
    await page.keyboard.press("F5");
    await sleep(100);
    await page.keyboard.press("F5");
    const start = await framesShown(page);
    await sleep(1000);
    const perSecond = (await framesShown(page)) - start;
    assert.equal(await panelState(page), "running");
    // await 16 gives about 60 frames a second; two games at once would show twice as many.
    assert.ok(perSecond >= 20 && perSecond <= 75, `frames in a second: ${perSecond}`);
    assert.deepEqual(page.errors, []);
    await page.close();
});

// Games that stop on an error: the box of a compile error, and the line marked in the editor.
const failingGames = [
    { name: "a division by zero", script: "screen 0, 100, 100\nawait 20\na = 1 / 0\n", line: 3, message: /^3行目: 0 で割り算をしました/ },
    { name: "a loop that never waits", script: "x = 0\n*again\nx += 1\ngoto *again\n", line: 4, message: /^4行目: 3 秒のあいだ await/ },
];

for (const game of failingGames) {
    test(`${game.name} opens the error box and marks the line while the page answers`, async () => {
        const page = await openStudio();
        await runScript(page, game.script);
        const box = await page.waitForSelector("dialog.message-box[open]", { timeout: 10000 });
        assert.equal(await box.$eval("h2", (h) => h.textContent), "スクリプトにエラーがあります");
        assert.match(await box.$eval(".message-text", (p) => p.textContent), game.message);
        assert.equal(await panelState(page), "failed");
        await shot(page, `game-error-${game.line}.png`);
        await (await box.$("button")).click();
        assert.equal(await page.$eval("canvas[data-error]", (c) => Number(c.dataset.line)), game.line);
        // The editor answers: typing clears the mark, as after a compile error.
        await page.keyboard.press("End");
        await page.keyboard.type(" ");
        await page.waitForFunction(() => document.querySelector("canvas[data-error]") === null);
        assert.deepEqual(page.errors, []);
        await page.close();
    });
}

test("mes draws text with the browser's fonts and mmplay plays the game's sound", async () => {
    const page = await (await newProfile()).newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.evaluateOnNewDocument(() => {
        window.soundLog = { started: [] };
        const start = AudioBufferSourceNode.prototype.start;
        AudioBufferSourceNode.prototype.start = function (...when) {
            window.soundLog.started.push(this.buffer ? this.buffer.duration : 0);
            return start.apply(this, when);
        };
    });
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(origin + "/", { waitUntil: "load" });
    await page.waitForSelector("body[data-ready]");
    await runScript(page, "screen 0, 200, 60\ncolor 255, 255, 255 : boxf\ncolor 0, 0, 0\npos 4, 4\nmes \"あいうABC\"\nmmload \"Catch.wav\", 2, 2\nmmplay 2\nstop\n");
    await page.waitForFunction(() => window.soundLog.started.some((duration) => duration > 0.01), { timeout: 5000 });
    const picture = await canvasPixels(page);
    let inked = 0;
    for (let y = 0; y < 30; ++y)
        for (let x = 0; x < 100; ++x)
            if (picture.rgba[(y * picture.width + x) * 4] < 128)
                ++inked;
    assert.ok(inked >= 40, `dark pixels of the text: ${inked}`);
    await shot(page, "game-text.png");
    assert.deepEqual(errors, []);
    await page.close();
});
