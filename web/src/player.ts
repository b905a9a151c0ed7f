// The page of a game written out by 書出: reads the game it carries and runs it on the game
// panel with the player's module (the runtime and the 3D layer alone), with the pad on a
// device without a keyboard. Sound starts after the first touch, as iPadOS Safari allows.

import { GamePanel, type GameModule, type GamePanelTexts } from "./gamePanel";
import { readPack } from "./gamePack";
import { onFirstTouch } from "./firstTouch";
import { Pad } from "./pad";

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

// One audio output for the page, opened inside the first touch, click or key.
class PlayerAudio {
    private context: AudioContext | null = null;

    constructor() {
        onFirstTouch(() => this.open());
    }

    open(): AudioContext | null {
        try {
            if (!this.context) {
                this.context = new AudioContext();
                // iPadOS Safari opens the output only while a sound starts inside the touch.
                const silence = this.context.createBufferSource();
                silence.buffer = this.context.createBuffer(1, 1, this.context.sampleRate);
                silence.connect(this.context.destination);
                silence.start();
            }
            if (this.context.state === "suspended")
                void this.context.resume();
            return this.context;
        } catch {
            return null;
        }
    }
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
    const audio = new PlayerAudio();
    const panel = new GamePanel(module, texts, { failed: (_report, text) => say(text) }, () => audio.open());
    document.getElementById("player")?.appendChild(panel.element);
    new Pad((key, down) => panel.setKey(key, down)).attach(panel.element);
    document.body.dataset.ready = "1";
    await panel.run(pack.object, pack.files);
}

void main();
