// Writes the player's page, the template of every game that 書出 writes out: the page with
// its style, the player's module (its wasm inside) and the player's script written into it,
// and one marker left where a game's data goes.
//   node writePlayerPage.mjs <page> <style sheet> <module script> <player script> <output>
import fs from "node:fs";

const [pageFile, styleFile, moduleFile, scriptFile, output] = process.argv.slice(2);
if (!output) {
    console.error("usage: writePlayerPage.mjs <page> <style sheet> <module script> <player script> <output>");
    process.exit(2);
}

// Text put inside a <script> or <style> element ends it, or changes how the browser reads
// it, if it holds one of these: the build stops rather than write a page that breaks.
const unsafeInside = [/<\/script/i, /<\/style/i, /<!--/, /<script/i];

function inline(tag, file) {
    const text = fs.readFileSync(file, "utf8");
    for (const pattern of unsafeInside) {
        if (pattern.test(text)) {
            console.error(`${file} holds ${pattern}: it cannot go inside a <${tag}> element`);
            process.exit(1);
        }
    }
    return `<${tag}>\n${text}\n</${tag}>`;
}

let page = fs.readFileSync(pageFile, "utf8");
const parts = [
    ["<!--player-style-->", inline("style", styleFile)],
    ["<!--player-module-->", inline("script", moduleFile)],
    ["<!--player-script-->", inline("script", scriptFile)],
];
for (const [marker, text] of parts) {
    if (page.split(marker).length !== 2) {
        console.error(`${pageFile} must hold ${marker} once`);
        process.exit(1);
    }
    page = page.replace(marker, () => text);
}
if (page.split("<!--game-->").length !== 2) {
    console.error(`${pageFile} must hold <!--game--> once`);
    process.exit(1);
}
if (!fs.existsSync(output) || fs.readFileSync(output, "utf8") !== page)
    fs.writeFileSync(output, page);
