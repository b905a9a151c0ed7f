// The page of a game written out by 書出: reads the game it carries and runs it on the game
// panel with the player's module (the runtime and the 3D layer alone), with the pad on a
// device without a keyboard. Sound starts after the first touch, as iPadOS Safari allows.

import { GamePanel, type GameModule, type GamePanelTexts } from "./gamePanel";
import { readPack } from "./gamePack";
import { onFirstTouch } from "./firstTouch";
import { Pad } from "./pad";
import { AudioOutput } from "./audioOutput";

declare global {
    interface Window {
        createMorsiloPlayer?: () => Promise<GameModule>;
    }
}

const panelTextNames: (keyof GamePanelTexts)[] = ["title", "stop", "close", "running", "ended", "stopped", "failed"];

function say(text: string): void {
    const line = document.getElementById("player-message");
    if (line)
        line.textContent = text;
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
    const texts = Object.fromEntries(panelTextNames.map((name) => [name, pack.texts[name] ?? ""])) as unknown as GamePanelTexts;
    // One audio output for the page, opened inside the first touch, click or key.
    const audio = new AudioOutput();
    onFirstTouch(() => audio.open());
    const panel = new GamePanel(module, texts, { failed: (_report, text) => say(text) }, () => audio.open());
    document.getElementById("player")?.appendChild(panel.element);
    new Pad((key, down) => panel.setKey(key, down)).attach(panel.element);
    document.body.dataset.ready = "1";
    await panel.run(pack.object, pack.files);
}

void main();
