// 書出 in the browser: the game written out as one HTML file that runs by itself, from a file
// or any host, offline. The file is the player's page (the runtime and the 3D layer with their
// wasm inside, the pad, no compiler or studio) with the compiled object and the files the
// script names put in as data.

import { saveNewFile, type FileType } from "./files";
import { packElements, type GamePack } from "./gamePack";

// Where the player's page has room for the game; written there once by the site's build.
export const gameMarker = "<!--game-->";
const htmlFileType: FileType = { description: "HTML (*.html)", accept: { "text/html": [".html"] } };

/// The HTML file's bytes: the template with the game's elements at its marker.
export function gamePage(template: string, pack: GamePack): Uint8Array {
    const at = template.indexOf(gameMarker);
    if (at < 0 || template.indexOf(gameMarker, at + 1) >= 0)
        throw new Error("player.html");
    return new TextEncoder().encode(template.slice(0, at) + packElements(pack) + template.slice(at + gameMarker.length));
}

/// The name offered for the file: the work's name with .html, or game.html for a new work.
export function suggestedName(documentName: string): string {
    const base = documentName.replace(/^.*[\\/]/, "").replace(/\.[^.]*$/, "");
    return (base || "game") + ".html";
}

/// Writes the file; its name, or null when the learner cancelled. Throws when the player's
/// page cannot be had or the browser refused to write.
export async function exportGame(pack: GamePack, suggested: string, templateUrl = "player.html"): Promise<string | null> {
    // The service worker keeps the player's page, so that a 書出 works offline too.
    const response = await fetch(templateUrl);
    if (!response.ok)
        throw new Error(`${templateUrl} (${response.status})`);
    return saveNewFile(gamePage(await response.text(), pack), suggested, htmlFileType);
}
