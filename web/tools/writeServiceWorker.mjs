// Writes the site's sw.js: the bundled worker with the list of the site's files and a hash of
// their bytes in front. Run after the site folder is complete.
//   node writeServiceWorker.mjs <bundled worker> <site folder>
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";

const [workerFile, siteDir] = process.argv.slice(2);
if (!workerFile || !siteDir) {
    console.error("usage: writeServiceWorker.mjs <bundled worker> <site folder>");
    process.exit(2);
}
const outputName = "sw.js";

function filesUnder(folder, prefix = "") {
    const found = [];
    for (const entry of fs.readdirSync(folder, { withFileTypes: true }).sort((a, b) => a.name.localeCompare(b.name))) {
        const relative = prefix + entry.name;
        if (entry.isDirectory())
            found.push(...filesUnder(path.join(folder, entry.name), relative + "/"));
        else if (relative !== outputName)
            found.push(relative);
    }
    return found;
}

const files = filesUnder(siteDir);
const hash = crypto.createHash("sha256");
for (const file of files) {
    hash.update(file + "\0");
    hash.update(fs.readFileSync(path.join(siteDir, file)));
}
const text = `const siteFiles = ${JSON.stringify(files)};\nconst siteVersion = "${hash.digest("hex").slice(0, 16)}";\n`
    + fs.readFileSync(workerFile, "utf8");
const output = path.join(siteDir, outputName);
if (!fs.existsSync(output) || fs.readFileSync(output, "utf8") !== text)
    fs.writeFileSync(output, text);
