// The interpreter in WebAssembly against the desktop build's hsp3 on the same objects:
//   node --no-experimental-fetch web/bench/interpreter.bench.mjs build-web/site build/bin
// Each program of bench/toolchain/programs (a loop with repeat, one with for, a recursive
// function, an array loop) is compiled once by the desktop's hspcmp; the module runs the object
// in its test mode (runFrames) and hsp3 runs it in test mode as a process, whose start is taken
// off by subtracting an empty program's process. Prints the median of seven runs each and their
// ratio (the goal: at most 2).
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const [siteDir, bin] = process.argv.slice(2);
if (!siteDir || !bin) {
    console.error("usage: interpreter.bench.mjs SITE_DIR NATIVE_BIN_DIR");
    process.exit(2);
}
const programs = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../bench/toolchain/programs");
const names = ["repeat_sum", "for_sum", "fib", "array_loop"];
const runs = 7;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const timed = (run) => {
    const start = process.hrtime.bigint();
    run();
    return Number(process.hrtime.bigint() - start) / 1e6;
};

const work = fs.mkdtempSync(path.join(os.tmpdir(), "interpreter-bench-"));
const objectOf = (name) => {
    const object = path.join(work, `${name}.ax`);
    execFileSync(path.join(bin, "hspcmp"), [path.join(programs, `${name}.hsp`), object]);
    return object;
};
const nativeRun = (object) => timed(() => execFileSync(path.join(bin, "hsp3"), ["--frames", "1", object], { stdio: "ignore" }));

const require = createRequire(import.meta.url);
const core = await require(path.resolve(siteDir, "morsilo_core.js"))();

const empty = objectOf("empty");
const emptyProcess = median(Array.from({ length: runs }, () => nativeRun(empty)));
console.log(`native empty program's process: ${emptyProcess.toFixed(1)} ms (taken off the native figures)`);
let worst = 0;
for (const name of names) {
    const object = objectOf(name);
    const bytes = new Uint8Array(fs.readFileSync(object));
    const inModule = [];
    const native = [];
    // Taking turns, so that the machine's load falls on both alike.
    for (let i = 0; i < runs; ++i) {
        inModule.push(timed(() => {
            const result = core.runFrames(bytes, 1);
            if (!result.ok)
                throw new Error(`${name} failed in the module: ${result.error}`);
        }));
        native.push(nativeRun(object) - emptyProcess);
    }
    const ratio = median(inModule) / median(native);
    worst = Math.max(worst, ratio);
    console.log(`${name}: module ${median(inModule).toFixed(1)} ms, native ${median(native).toFixed(1)} ms, ratio ${ratio.toFixed(2)}`);
}
console.log(`largest ratio: ${worst.toFixed(2)} (goal: at most 2)`);
fs.rmSync(work, { recursive: true, force: true });
