// The studio's C++ in WebAssembly, under Node: the pages, objects, checks and work files that
// the desktop build makes, byte for byte.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { readPng } from "./png.mjs";

const require = createRequire(import.meta.url);
const coreJs = process.env.MORSILO_CORE_JS;
const sourceDir = process.env.MORSILO_SOURCE_DIR;
const nativeHspcmp = process.env.MORSILO_NATIVE_HSPCMP;
const nativeWalk = process.env.MORSILO_NATIVE_WALK;
assert.ok(coreJs && sourceDir, "MORSILO_CORE_JS and MORSILO_SOURCE_DIR name the module and the sources");
const createMorsiloCore = require(coreJs);

// A module of its own for each case: a fresh studio, as a new tab has.
const freshCore = () => createMorsiloCore();

const goldenDir = path.join(sourceDir, "tests/pages/golden");

// Follows the pages of a walk; the first, the home page, is what a new studio shows.
function walk(core, pages) {
    assert.equal(pages[0], "index");
    let shown = core.newDocument();
    for (const page of pages.slice(1)) {
        shown = core.navigate(page + ".html");
        assert.ok(shown, page);
        assert.ok(shown.pageWritten, page);
    }
    return shown;
}

const goldenCases = [
    { name: "welcome home page", walk: ["index"], golden: "index_welcome.html" },
    { name: "feature start home page", walk: ["index", "template", "index"], golden: "index_feature_start.html" },
    {
        name: "main menu skips a deleted slot",
        walk: ["index", "template", "index", "add_character", "disp_character", "add_character", "disp_character",
            "add_character", "disp_character", "erase_character1", "delete_character1", "index"],
        golden: "index_main_menu.html",
    },
    {
        name: "modification menu with every link",
        walk: ["index", "template", "index", "add_character", "disp_character", "index", "animation_character0",
            "pose_character0", "progress_character0", "operate_character0", "conflict_character0", "random_move0",
            "modification0"],
        golden: "modification0.html",
    },
    { name: "red block step page", walk: ["index", "template", "index", "add_character"], golden: "add_character.html" },
    {
        name: "green block step page",
        walk: ["index", "template", "index", "add_character", "disp_character", "animation_character0", "pose_character0",
            "progress_character0"],
        golden: "progress_character0.html",
    },
    {
        name: "red block without run or home line",
        walk: ["index", "template", "index", "add_character", "disp_character", "ground", "add_ground"],
        golden: "add_ground.html",
    },
];

test("the pages are the desktop's golden pages byte for byte", async (t) => {
    for (const c of goldenCases) {
        await t.test(c.name, async () => {
            const core = await freshCore();
            const shown = walk(core, c.walk);
            const golden = fs.readFileSync(path.join(goldenDir, c.golden));
            assert.deepEqual(Buffer.from(shown.pageBytes), golden);
        });
    }
});

test("a link to the web is neither recorded nor followed", async () => {
    const core = await freshCore();
    core.newDocument();
    const steps = core.stepCount();
    for (const href of ["https://hsp.tv/index.html", "//example.com/template.html", "javascript:alert(1)"]) {
        assert.equal(core.navigate(href), null, href);
    }
    assert.equal(core.stepCount(), steps);
});

// The road of the golden walk file: every page a learner of the tutorial opens.
const roadLine = fs.readFileSync(path.join(goldenDir, "roads.txt"), "utf8").split("\n").find((l) => l.startsWith("# road:"));
const goldenRoad = roadLine.replace("# road:", "").trim().split(/\s+/);
const walkersRoad = ["index", "template", "index", "add_character", "disp_character", "add_character", "disp_character",
    "index", "ground", "add_ground", "index", "addition0", "animation_character0", "pose_character0",
    "progress_character0", "operate_character0", "conflict_character0", "index", "addition1", "random_move1"];
const roads = [
    { name: "the golden road", pages: goldenRoad },
    { name: "two walkers on a ground", pages: walkersRoad },
];

function compileNatively(script, folder) {
    // The name the studio gives the compiler for the script, which the object keeps.
    const source = path.join(folder, "Default.hsp");
    fs.writeFileSync(source, script);
    const object = path.join(folder, "obj");
    execFileSync(nativeHspcmp, [source, object]);
    return fs.readFileSync(object);
}

test("the compiler's objects are the native compiler's", async (t) => {
    assert.ok(nativeHspcmp && fs.existsSync(nativeHspcmp), "MORSILO_NATIVE_HSPCMP names the desktop build's hspcmp");
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "morsilo-web-"));
    try {
        for (const road of roads) {
            await t.test(road.name, async () => {
                const core = await freshCore();
                walk(core, road.pages);
                const script = core.modelAnswer();
                assert.ok(core.setText(script));
                const compiled = core.compile();
                assert.ok(compiled.ok, compiled.message);
                // The native compiler reads the very CP932 file that the module's compiler read.
                const native = compileNatively(core.FS.readFile("/morsilo/work/hsptmp"), folder);
                assert.deepEqual(Buffer.from(compiled.objectBytes), native);
            });
        }
        const programs = {
            "a loop with strings": 's = ""\nrepeat 10\n\ts += str(cnt) + ","\nloop\nmes s\n',
            "a recursive function": "#module\n#defcfunc fib int n\n\tif n < 2 : return n\n\treturn fib(n-1) + fib(n-2)\n#global\nmes fib(10)\n",
            "labels and gosub": "*top\n\tgosub *sub\n\tstop\n*sub\n\tmes \"sub\"\n\treturn\n",
            "arrays and doubles": "dim a, 5\nddim d, 3\nrepeat 5 : a(cnt) = cnt * cnt : loop\nd(1) = 1.5 * a(2)\nmes strf(\"%f\", d(1))\n",
        };
        for (const [name, script] of Object.entries(programs)) {
            await t.test(name, async () => {
                const core = await freshCore();
                core.newDocument();
                assert.ok(core.setText(script));
                const compiled = core.compile();
                assert.ok(compiled.ok, compiled.message);
                assert.deepEqual(Buffer.from(compiled.objectBytes), compileNatively(script.replace(/\n/g, "\r\n"), folder));
                assert.equal(Buffer.from(core.FS.readFile("/morsilo/work/hsptmp")).toString("latin1"), script.replace(/\n/g, "\r\n"));
            });
        }
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
});

// Inserts a line into a script before the 0-based line.
const withLineBefore = (script, line, text) => {
    const lines = script.split("\n");
    lines.splice(line, 0, text);
    return lines.join("\n");
};

test("the check tells a step done, not yet done, and a drift at its line", async () => {
    const core = await freshCore();
    walk(core, ["index", "template", "index", "add_character"]);
    const before = core.modelAnswer();
    core.navigate("disp_character.html");
    const after = core.modelAnswer();
    const arrows = core.marks();
    assert.equal(arrows.arrows, true);
    assert.equal(arrows.mode, 0);
    assert.equal(arrows.count, 1);
    const rows = [
        { name: "the answer after the step", script: after, outcome: 1 },
        { name: "the script before the step", script: before, outcome: 0 },
        { name: "trailing blanks change nothing", script: after.replace(/\n/g, "  \n"), outcome: 1 },
        { name: "a line too many above the arrow", script: withLineBefore(before, 1, "mes \"slip\""), outcome: 2, line: 1 },
    ];
    for (const row of rows) {
        assert.ok(core.setText(row.script), row.name);
        core.checkScript();
        const marks = core.marks();
        assert.equal(marks.outcome, row.outcome, row.name);
        if (row.line !== undefined)
            assert.equal(marks.driftLine, row.line, row.name);
    }
});

test("the copy interlock: a step's code is copied until it was pasted", async () => {
    const core = await freshCore();
    walk(core, ["index", "template"]);
    const snippet = core.copyStepCode();
    assert.ok(snippet.includes("E3DInit"), snippet);
    core.editorClicked(false);
    assert.equal(core.copyStepCode(), snippet, "a click without the code on the clipboard changes nothing");
    core.editorClicked(true);
    assert.equal(core.copyStepCode(), "");
    core.navigate("index.html");
    assert.equal(core.copyStepCode(), "", "a menu brings no code");
    core.navigate("add_character.html");
    assert.ok(core.copyStepCode().length > 0, "the next step's code is copied again");
});

test("compile errors name their line in the desktop's words", async (t) => {
    const rows = [
        { name: "an unknown command", script: 'mes "a"\nmesx "b"\n', line: 1, text: /^2行目: / },
        { name: "a loop without repeat", script: "\n\nloop\n", line: 2, text: /^3行目: / },
        { name: "a character Shift_JIS lacks", script: 'mes "ok"\nmes "😀"\n', line: -1, text: /^2 行目に Shift_JIS で表せない文字があるため/ },
    ];
    for (const row of rows) {
        await t.test(row.name, async () => {
            const core = await freshCore();
            core.newDocument();
            assert.ok(core.setText(row.script));
            const compiled = core.compile();
            assert.equal(compiled.ok, false);
            assert.match(compiled.message, row.text);
            assert.equal(core.marks().errorLine, row.line);
            assert.equal(compiled.objectBytes.length, 0);
            if (row.line >= 0)
                assert.equal(compiled.title, "スクリプトにエラーがあります");
        });
    }
});

test("work files: the desktop's bytes, round trips, and damaged files that change nothing", async (t) => {
    const road = walkersRoad;
    await t.test("saved bytes are the desktop's and open again", async () => {
        const core = await freshCore();
        const shown = walk(core, road);
        const script = core.modelAnswer() + "; 日本語のコメント\n";
        assert.ok(core.setText(script));
        core.checkScript();
        const saved = Buffer.from(core.saveBytes());
        assert.ok(nativeWalk && fs.existsSync(nativeWalk), "MORSILO_NATIVE_WALK names the desktop build's morsilo-walk");
        {
            const folder = fs.mkdtempSync(path.join(os.tmpdir(), "morsilo-walk-"));
            try {
                fs.writeFileSync(path.join(folder, "script.txt"), script);
                const file = path.join(folder, "work.mrsd");
                execFileSync(nativeWalk, ["--save", file, "--script-file", path.join(folder, "script.txt"), ...road]);
                assert.deepEqual(saved, fs.readFileSync(file));
            } finally {
                fs.rmSync(folder, { recursive: true, force: true });
            }
        }
        const other = await freshCore();
        other.newDocument();
        assert.equal(other.open(saved, "work.mrsd"), "");
        assert.equal(other.text(), script);
        assert.equal(other.stepCount(), core.stepCount());
        assert.deepEqual(other.marks(), core.marks());
        assert.equal(other.isModified(), false);
        assert.equal(other.documentName(), "work.mrsd");
        const page = other.currentPage();
        assert.equal(page.pageName, shown.pageName);
        assert.deepEqual(Buffer.from(page.pageBytes), Buffer.from(shown.pageBytes));
        assert.deepEqual(Buffer.from(other.saveBytes()), saved);
    });
    const damages = [
        { name: "not a work file", bytes: (b) => Buffer.from("<html></html>"), message: /^MorsiloStudio の作業ファイルではありません: work.mrsd/ },
        { name: "cut short", bytes: (b) => b.subarray(0, b.length - 7), message: /^ファイルを読み込めません: work.mrsd（/ },
        { name: "a flipped byte", bytes: (b) => { const c = Buffer.from(b); c[30] ^= 0x40; return c; }, message: /^ファイルを読み込めません: work.mrsd（/ },
        { name: "empty", bytes: () => Buffer.alloc(0), message: /work.mrsd/ },
    ];
    for (const damage of damages) {
        await t.test(damage.name, async () => {
            const core = await freshCore();
            walk(core, road);
            assert.ok(core.setText("mes 1\n"));
            const saved = Buffer.from(core.saveBytes());
            const steps = core.stepCount();
            const marks = core.marks();
            assert.match(core.open(damage.bytes(saved), "work.mrsd"), damage.message);
            assert.equal(core.stepCount(), steps);
            assert.deepEqual(core.marks(), marks);
            assert.equal(core.text(), "mes 1\n");
        });
    }
});

test("recovery keeps unsaved work and brings it back marked as changed", async () => {
    const core = await freshCore();
    core.newDocument();
    assert.equal(core.recoverySnapshot(), null, "a new document has nothing to lose");
    walk(core, ["index", "template", "index", "add_character"]);
    assert.ok(core.setText("; my work\n"));
    const snapshot = core.recoverySnapshot();
    assert.ok(snapshot && snapshot.length > 0);
    const other = await freshCore();
    other.newDocument();
    assert.equal(other.openRecovery(snapshot), "");
    assert.equal(other.text(), "; my work\n");
    assert.equal(other.isModified(), true);
    assert.equal(other.currentPage().pageName, "add_character.html");
    assert.notEqual(other.openRecovery(Buffer.from("damaged")), "");
    assert.equal(other.text(), "; my work\n");
});

test("the editor's changes in UTF-16 units reach the core's text", async () => {
    const core = await freshCore();
    core.newDocument();
    assert.ok(core.replaceText(0, 0, "mes \"日本\"\n"));
    assert.ok(core.replaceText(5, 2, "語😀"));
    assert.equal(core.text(), "mes \"語😀\"\n");
    assert.equal(core.replaceText(100, 0, "x"), false, "a range beyond the end is refused");
    assert.equal(core.text(), "mes \"語😀\"\n");
});

// The runtime in the module draws what the desktop's runtime draws: each drawing program of the
// runtime's picture tests, one frame, screen 0 pixel for pixel against native test mode's
// screenshot of the same object.
test("the runtime in the module draws the native runtime's pixels", async (t) => {
    assert.ok(nativeHspcmp && fs.existsSync(nativeHspcmp), "MORSILO_NATIVE_HSPCMP names the desktop build's hspcmp");
    const nativeHsp3 = path.join(path.dirname(nativeHspcmp), "hsp3");
    assert.ok(fs.existsSync(nativeHsp3), "the desktop build's hsp3 lies beside its hspcmp");
    const drawingDir = path.join(sourceDir, "tests/toolchain/data/drawing");
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "morsilo-web-run-"));
    try {
        const programs = fs.readdirSync(drawingDir).filter((name) => name.endsWith(".hsp")).sort();
        assert.ok(programs.length > 0);
        for (const name of programs) {
            await t.test(name, async () => {
                const core = await freshCore();
                core.newDocument();
                const script = fs.readFileSync(path.join(drawingDir, name), "utf8").replace(/\r\n/g, "\n");
                assert.ok(core.setText(script));
                const compiled = core.compile();
                assert.ok(compiled.ok, compiled.message);
                for (const asset of ["Jersey.sig", "Ground.mqo", "Walk.qua"]) {
                    core.FS.writeFile(asset, fs.readFileSync(path.join(sourceDir, "assets/Default", asset)));
                }
                const run = core.runFrames(compiled.objectBytes, 1);
                assert.ok(run.ok, run.error);
                // The models and motion of the 3D program, beside the object as the native run has them.
                for (const asset of ["Jersey.sig", "Ground.mqo", "Walk.qua"]) {
                    fs.copyFileSync(path.join(sourceDir, "assets/Default", asset), path.join(folder, asset));
                }
                const object = path.join(folder, "obj");
                const shot = path.join(folder, "shot.png");
                fs.writeFileSync(object, compiled.objectBytes);
                execFileSync(nativeHsp3, ["--frames", "1", "--screenshot", shot, object], { cwd: folder });
                const native = readPng(fs.readFileSync(shot));
                assert.deepEqual([run.width, run.height], [native.width, native.height]);
                assert.ok(Buffer.from(run.pixels.buffer).equals(native.rgba), "the same pixels");
            });
        }
        await t.test("a runtime error names its line", async () => {
            const core = await freshCore();
            core.newDocument();
            assert.ok(core.setText("screen 0, 32, 32\na = 1 / 0\n"));
            const compiled = core.compile();
            assert.ok(compiled.ok, compiled.message);
            const run = core.runFrames(compiled.objectBytes, 1);
            assert.equal(run.ok, false);
            assert.match(run.error, /\(2\) : /, "the line of the division");
        });
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
});

// The table of lines and colours that the desktop's tests read too: the browser's editor
// colours every line as the desktop's does.
function readColouringCases() {
    const cases = [];
    for (const line of fs.readFileSync(path.join(sourceDir, "tests/editor/colouring-lines.txt"), "utf8").split("\n")) {
        if (line.startsWith("= "))
            cases.push({ name: line.slice(2), lines: [], pictures: [] });
        else if (line.startsWith("> "))
            cases.at(-1).lines.push(line.slice(2));
        else if (line.startsWith("| "))
            cases.at(-1).pictures.push(line.slice(2));
    }
    return cases;
}

test("the colours of the desktop's table of lines, from the module's scanner", async (t) => {
    const core = await freshCore();
    const letters = "cf3psnkl";
    assert.deepEqual(core.colourRoles().map((role) => role.name),
        ["command", "function", "command3d", "preprocessor", "string", "number", "comment", "label"]);
    const cases = readColouringCases();
    assert.ok(cases.length > 0);
    for (const row of cases) {
        await t.test(row.name, () => {
            // The lines of a case as one text, the way the editor holds them.
            const text = row.lines.join("\n");
            const units = Array.from({ length: text.length }, () => ".");
            const spans = core.colourSpans(text, 0, text.length);
            for (let i = 0; i < spans.length; i += 3) {
                for (let u = spans[i]; u < spans[i] + spans[i + 1]; ++u) {
                    assert.equal(units[u], ".", `two spans over unit ${u}`);
                    units[u] = letters[spans[i + 2]];
                }
            }
            let start = 0;
            for (let l = 0; l < row.lines.length; ++l) {
                assert.equal(units.slice(start, start + row.lines[l].length).join(""), row.pictures[l], `line ${l}: ${row.lines[l]}`);
                start += row.lines[l].length + 1;
            }
        });
    }
});

test("only the lines meeting the range get spans, coloured by what the lines before left open", async () => {
    const core = await freshCore();
    const text = "mes 1\n/* open\nstill\n*/ mes 2\nmes 3";
    const lineStart = (n) => text.split("\n").slice(0, n).reduce((sum, line) => sum + line.length + 1, 0);
    const spans = core.colourSpans(text, lineStart(2), lineStart(2) + 5);
    assert.deepEqual([...spans], [lineStart(2), 5, 6], "the line inside the comment is all comment");
    const lastLine = core.colourSpans(text, lineStart(4), text.length);
    assert.deepEqual([...lastLine], [lineStart(4), 3, 0, lineStart(4) + 4, 1, 5]);
});

test("F1's name and the status bar's 列 come from the core's rules", async () => {
    const core = await freshCore();
    const names = [
        ["E3DWaitbyFPS@ p1", 13, "E3DWaitbyFPS"],
        ["\tE3DSigLoad p", 5, "E3DSigLoad"],
        ["a = 10", 5, ""],
        ["hsid.0", 4, "hsid"],
    ];
    for (const [line, column, expected] of names)
        assert.equal(core.nameAt(line, column), expected, line);
    const columns = [
        ["\tmes", 1, 9],
        ["ab\tc", 3, 9],
        ["日本", 2, 5],
        ["ｱｲ", 2, 3],
        ["ab", 9, 3],
    ];
    for (const [line, position, expected] of columns)
        assert.equal(core.displayColumn(line, position), expected, line);
});

// The game panel's game, slice by slice: each slice ends at a wait and says how long the wait
// is; the page's keys reach the script between slices; an error comes as the runtime's report.
const gameSlices = [
    {
        name: "await paces the slices, and end ends the game",
        script: "repeat 3\nawait 40\nloop\nend\n",
        slices: [{ state: 0, waitAbove: 20 }, { state: 0 }, { state: 0 }, { state: 2 }],
    },
    {
        name: "stop waits for input, again and again",
        script: "mes \"x\"\nstop\n",
        slices: [{ state: 1 }, { state: 1 }],
    },
    {
        name: "a key the page sets is read by getkey in the next slice",
        script: "*look\ngetkey left, 37\nif left : end\nawait 10\ngoto *look\n",
        slices: [{ state: 0 }, { state: 0, thenKey: 37 }, { state: 2 }],
    },
    {
        name: "a key the page sets is read by stick and E3DGetKeyboardState",
        script: "#include \"e3dhsp3.as\"\ndim keys, 256\n*look\nstick s, 2\nE3DGetKeyboardState keys\nif ((s & 2) != 0) & (keys(38) != 0) : end\nawait 10\ngoto *look\n",
        slices: [{ state: 0, thenKey: 38 }, { state: 2 }],
    },
    {
        name: "a runtime error after a wait comes with its line",
        script: "await 10\na = 1 / 0\n",
        slices: [{ state: 0 }, { state: 3, report: "error\tDefault.hsp\t2\t0 で割り算をしました\n" }],
    },
];

test("the game runs in slices that end at its waits", async (t) => {
    for (const c of gameSlices) {
        await t.test(c.name, async () => {
            const core = await freshCore();
            core.newDocument();
            assert.ok(core.setText(c.script));
            const compiled = core.compile();
            assert.ok(compiled.ok, compiled.message);
            core.FS.mkdirTree("/morsilo/game");
            const game = new core.Game(compiled.objectBytes, "/morsilo/game");
            try {
                for (const [i, slice] of c.slices.entries()) {
                    assert.equal(game.run(), slice.state, `slice ${i}: ${game.errorText()}`);
                    if (slice.waitAbove !== undefined)
                        assert.ok(game.waitMilliseconds() > slice.waitAbove, `the wait: ${game.waitMilliseconds()} ms`);
                    if (slice.report !== undefined)
                        assert.equal(game.errorReport(), slice.report);
                    if (slice.thenKey !== undefined)
                        game.setKey(slice.thenKey, true);
                }
            } finally {
                game.delete();
            }
        });
    }
});

test("a runtime error is marked in the script and boxed as a compile error is", async () => {
    const core = await freshCore();
    core.newDocument();
    assert.ok(core.setText("x = 1\ny = 2\na = x / 0\n"));
    const box = core.gameFailed("error\tDefault.hsp\t3\t0 で割り算をしました\n");
    assert.deepEqual([box.title, box.message], ["スクリプトにエラーがあります", "3行目: 0 で割り算をしました"]);
    assert.equal(core.marks().errorLine, 2, "the third line, counted from 0");
    // An error in a file the script included marks no line of the script.
    assert.ok(core.setText("x = 1\n"));
    const other = core.gameFailed("error\thspdef.as\t7\tまちがい\n");
    assert.equal(other.message, "hspdef.as 7行目: まちがい");
    assert.equal(core.marks().errorLine, -1);
});

// The files a written-out game carries: the desktop's pack list over the working folder. Each
// row: the script, and the names packed from a folder holding the tutorial's game files.
const packCases = [
    { name: "the files the script names, in the order it names them",
        script: 'E3DSigLoad "Jersey.sig", h\nE3DLoadMQOFileAsGround dir_cur + "\\\\Ground.mqo", 1, g\n', packed: ["Jersey.sig", "Ground.mqo"] },
    { name: "a name in another letter case finds the file as it is written in the folder",
        script: 'E3DSigLoad "JERSEY.SIG", h\n', packed: ["Jersey.sig"] },
    { name: "names in comments and files the folder lacks are not packed",
        script: '; "Walk.qua"\n/* "Bgm.mp3" */\nmes "Nothing.wav"\n', packed: [] },
    { name: "the build's own outputs are never packed",
        script: 'mes "hsptmp.exe"\nmes "Catch.wav"\n', packed: ["Catch.wav"] },
];

test("a written-out game carries the files of the working folder that the script names", async (t) => {
    const core = await freshCore();
    core.newDocument();
    // The module's working folder holds the tutorial's game files, as the desktop's Default does.
    const defaults = path.join(sourceDir, "assets/Default");
    for (const row of packCases) {
        await t.test(row.name, () => {
            assert.ok(core.setText(row.script));
            const packed = core.packedFiles();
            assert.deepEqual(packed.map((file) => file.name), row.packed);
            for (const file of packed)
                assert.ok(Buffer.from(file.bytes).equals(fs.readFileSync(path.join(defaults, file.name))), file.name);
        });
    }
});
