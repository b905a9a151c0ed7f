// The compiler in WebAssembly against the desktop build's hspcmp on the same long program:
//   node --no-experimental-fetch web/bench/compile.bench.mjs build-web/site build/bin/hspcmp
// Prints the median of nine compiles each and their ratio (the goal: at most 2).
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const [siteDir, hspcmp] = process.argv.slice(2);
if (!siteDir || !hspcmp) {
    console.error("usage: compile.bench.mjs SITE_DIR HSPCMP");
    process.exit(2);
}
const require = createRequire(import.meta.url);
const create = require(path.resolve(siteDir, "morsilo_core.js"));

// The blocks of the desktop's compile benchmark, to about 10,800 lines.
let script = '#include "e3dhsp3.as"\n';
for (let n = 1; n < 10800; n += 12) {
    script += `*label${n}\n\tpathbuf.0 = dir_cur+"\\\\Jersey.sig"\n\tE3DSetPos hsid(${n}), rnd(4000)-rnd(4000),0,rnd(4000)-rnd(4000)\n`;
    script += `\tif keybuf.VK_UP = 1 : E3DPosForward hsid(${n}), 10\n\tforeach hsid\n\t\tif ( hsid(cnt) == null ):continue\n`;
    script += `\t\tposX = posX * 2 + ${n} / 3 - (posY \\ 7)\n\tloop\n\tif a${n} = 1 {\n\t\tgosub *label${n}\n\t} else {\n\t\tmes "x" + a${n}\n\t}\n`;
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const timed = (run) => {
    const start = process.hrtime.bigint();
    run();
    return Number(process.hrtime.bigint() - start) / 1e6;
};

const core = await create();
core.newDocument();
core.setText(script);
const inModule = [];
for (let i = 0; i < 9; ++i) {
    inModule.push(timed(() => {
        if (!core.compile().ok)
            throw new Error("the benchmark program did not compile");
    }));
}
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "morsilo-bench-"));
const source = path.join(folder, "Default.hsp");
fs.writeFileSync(source, core.FS.readFile("/morsilo/work/hsptmp"));
const native = [];
for (let i = 0; i < 9; ++i)
    native.push(timed(() => execFileSync(hspcmp, [source, path.join(folder, "obj")])));
fs.rmSync(folder, { recursive: true, force: true });
console.log(`${script.split("\n").length - 1} lines`);
console.log(`WebAssembly (in the module): median ${median(inModule).toFixed(1)} ms`);
console.log(`native hspcmp (a process each): median ${median(native).toFixed(1)} ms`);
console.log(`ratio ${(median(inModule) / median(native)).toFixed(2)}`);
