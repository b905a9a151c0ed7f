// The game inside a written-out HTML file: the compiled object and the files it opens, each as
// base64 text in an element of its own that the page never runs. Base64 holds only letters,
// digits, "+", "/" and "=", so no name or byte of the learner's can close the element or open
// a script; names travel as base64 of their UTF-8 too.

export interface GamePack {
    title: string;
    /// The game panel's texts (its buttons and states), as the studio shows them.
    texts: Record<string, string>;
    object: Uint8Array;
    files: Map<string, Uint8Array>;
}

// The element's type says it is data: a browser neither runs nor shows it.
const dataType = "application/octet-stream";
const objectId = "game-object";
const fileClass = "game-file";

export function toBase64(bytes: Uint8Array): string {
    // In pieces: a spread of a whole picture would overflow the call stack.
    let text = "";
    const piece = 0x8000;
    for (let at = 0; at < bytes.length; at += piece)
        text += String.fromCharCode(...bytes.subarray(at, at + piece));
    return btoa(text);
}

export function fromBase64(text: string): Uint8Array {
    const binary = atob(text.replace(/\s+/g, ""));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i)
        bytes[i] = binary.charCodeAt(i);
    return bytes;
}

function textToBase64(text: string): string {
    return toBase64(new TextEncoder().encode(text));
}

function textFromBase64(text: string): string {
    return new TextDecoder().decode(fromBase64(text));
}

/// The elements that carry the game, as HTML text.
export function packElements(pack: GamePack): string {
    const lines = [`<script type="${dataType}" id="${objectId}" data-title="${textToBase64(pack.title)}" data-texts="${textToBase64(JSON.stringify(pack.texts))}">${toBase64(pack.object)}</script>`];
    for (const [name, bytes] of pack.files)
        lines.push(`<script type="${dataType}" class="${fileClass}" data-name="${textToBase64(name)}">${toBase64(bytes)}</script>`);
    return lines.join("\n");
}

/// The game the page carries; null when it carries none (the player's bare template).
export function readPack(page: Document): GamePack | null {
    const object = page.getElementById(objectId);
    if (!object || object.getAttribute("type") !== dataType)
        return null;
    const files = new Map<string, Uint8Array>();
    for (const element of Array.from(page.getElementsByClassName(fileClass))) {
        if (element.getAttribute("type") !== dataType)
            continue;
        files.set(textFromBase64(element.getAttribute("data-name") ?? ""), fromBase64(element.textContent ?? ""));
    }
    let texts: Record<string, string> = {};
    try {
        const read = JSON.parse(textFromBase64(object.getAttribute("data-texts") ?? "")) as unknown;
        if (read && typeof read === "object")
            texts = Object.fromEntries(Object.entries(read).filter(([, text]) => typeof text === "string")) as Record<string, string>;
    } catch {
        // A page without the panel's texts shows the buttons unnamed; the game still runs.
    }
    return { title: textFromBase64(object.getAttribute("data-title") ?? ""), texts, object: fromBase64(object.textContent ?? ""), files };
}
