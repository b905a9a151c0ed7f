// The page of a game written out by 書出: reads the game it carries and runs it in the
// player's module, with the pad on a device without a keyboard.

import { readPack, type GamePack } from "./gamePack";

interface Frame {
    ok: boolean;
    error: string;
    width?: number;
    height?: number;
    pixels?: Uint8ClampedArray<ArrayBuffer>;
}
interface PlayerModule {
    runFrames(object: Uint8Array, frames: number): Frame;
    FS: {
        mkdirTree(path: string): void;
        writeFile(path: string, data: Uint8Array): void;
        chdir(path: string): void;
    };
}
declare global {
    interface Window {
        createMorsiloPlayer?: () => Promise<PlayerModule>;
    }
}

// The game's files lie in its working folder, where it opens them by name.
const workFolder = "/game";

function say(text: string): void {
    const line = document.getElementById("player-message");
    if (line)
        line.textContent = text;
}

function putFiles(module: PlayerModule, pack: GamePack): void {
    module.FS.mkdirTree(workFolder);
    for (const [name, bytes] of pack.files) {
        // Only a plain name: the pack's names come from a file anyone could have edited.
        if (!name || name.includes("/") || name === "." || name === "..")
            continue;
        module.FS.writeFile(`${workFolder}/${name}`, bytes);
    }
    module.FS.chdir(workFolder);
}

function showFrame(canvas: HTMLCanvasElement, frame: Frame): void {
    if (!frame.pixels || !frame.width || !frame.height)
        return;
    canvas.width = frame.width;
    canvas.height = frame.height;
    const context = canvas.getContext("2d");
    context?.putImageData(new ImageData(frame.pixels, frame.width, frame.height), 0, 0);
}

async function main(): Promise<void> {
    const pack = readPack(document);
    if (!pack) {
        say("このページにはゲームが入っていません。");
        return;
    }
    if (pack.title)
        document.title = pack.title;
    if (!window.createMorsiloPlayer) {
        say("ゲームのランタイムが読み込めませんでした。");
        return;
    }
    const module = await window.createMorsiloPlayer();
    putFiles(module, pack);
    const frame = module.runFrames(pack.object, 1);
    showFrame(document.getElementById("game-canvas") as HTMLCanvasElement, frame);
    say(frame.ok ? "" : frame.error);
    document.body.dataset.ready = "1";
}

void main();
