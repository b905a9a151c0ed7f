// The game panel: the script's game, run by the module's runtime, shown on a canvas of the page.
// The runtime hands control back at each wait (await, wait, E3DWaitbyFPS, stop); the panel
// shows the frame it drew and calls it again when the wait is over, so the page and the editor
// keep answering while a game runs. One game at a time: a new run stops the one before.

import { GameSound } from "./gameSound";
import { virtualKeyName } from "./gameKeys";

/// What the runtime's game (WebGame) offers the page.
export interface GameHandle {
    run(): GameState;
    waitMilliseconds(): number;
    setKey(virtualKey: number, down: boolean): void;
    mouseMoved(x: number, y: number): void;
    mouseButton(button: number, down: boolean, x: number, y: number): void;
    wheel(turn: number): void;
    interrupted(): boolean;
    takeNewFrame(): boolean;
    width(): number;
    height(): number;
    frame(): Uint8Array;
    errorText(): string;
    errorReport(): string;
    delete(): void;
}
export const enum GameState {
    Waiting = 0,
    WaitingForInput = 1,
    Ended = 2,
    Failed = 3,
}
interface ModuleFiles {
    mkdirTree(path: string): void;
    readdir(path: string): string[];
    isFile(mode: number): boolean;
    stat(path: string): { mode: number };
    unlink(path: string): void;
    writeFile(path: string, data: Uint8Array): void;
}
/// The module's side of the panel.
export interface GameModule {
    Game: new (object: Uint8Array, folder: string) => GameHandle;
    virtualKeyOf(name: string): number;
    FS: ModuleFiles;
    gameSound?: GameSound;
}
export interface GamePanelTexts {
    title: string;
    stop: string;
    close: string;
    running: string;
    ended: string;
    stopped: string;
    failed: string;
}
export interface GamePanelHooks {
    /// The game stopped on a runtime error: report is the runtime's report for the studio core.
    failed(report: string, text: string): void;
}

// The folder the game's files are in while it runs (its current folder).
const gameFolder = "/morsilo/game";

export class GamePanel {
    readonly element: HTMLElement;
    private readonly canvas: HTMLCanvasElement;
    private readonly context: CanvasRenderingContext2D;
    private readonly status: HTMLElement;
    private readonly stopButton: HTMLButtonElement;
    private readonly sound: GameSound;
    private game: GameHandle | null = null;
    private wake: (() => void) | null = null;
    private wakeTimer: number | undefined;
    private finished: (() => void) | null = null;
    private readonly keysDown = new Set<number>();
    private readonly keyCodes = new Map<string, number>();

    constructor(private readonly module: GameModule, private readonly texts: GamePanelTexts,
        private readonly hooks: GamePanelHooks, audio: () => AudioContext | null) {
        this.element = document.createElement("section");
        this.element.className = "game-panel";
        const bar = document.createElement("div");
        bar.className = "game-bar";
        const title = document.createElement("span");
        title.className = "game-title";
        title.textContent = texts.title;
        this.status = document.createElement("span");
        this.status.className = "game-status";
        this.stopButton = document.createElement("button");
        this.stopButton.type = "button";
        this.stopButton.className = "game-stop";
        this.stopButton.textContent = texts.stop;
        this.stopButton.addEventListener("click", () => this.stop());
        const close = document.createElement("button");
        close.type = "button";
        close.className = "game-close";
        close.textContent = texts.close;
        close.addEventListener("click", () => this.close());
        bar.append(title, this.status, this.stopButton, close);
        this.canvas = document.createElement("canvas");
        this.canvas.className = "game-canvas";
        this.canvas.width = 640;
        this.canvas.height = 480;
        this.canvas.style.width = "640px";
        // The canvas takes the keys while it has the focus; the editor keeps its own.
        this.canvas.tabIndex = 0;
        const context = this.canvas.getContext("2d");
        if (!context)
            throw new Error("the browser has no 2D canvas");
        this.context = context;
        this.element.append(bar, this.canvas);
        this.sound = new GameSound(audio);
        module.gameSound = this.sound;
        this.wireInput();
    }

    /// True while a game runs (waiting included).
    get running(): boolean {
        return this.game !== null;
    }

    /// Runs the object with its files beside it, after stopping the game that ran; the promise
    /// settles when this game is over (ended, stopped, or failed).
    run(object: Uint8Array, files: Map<string, Uint8Array>): Promise<void> {
        this.stop();
        this.writeFiles(files);
        const game = new this.module.Game(object, gameFolder);
        this.game = game;
        // The last game's picture goes; the new one shows its first frame.
        this.context.clearRect(0, 0, this.canvas.width, this.canvas.height);
        this.element.dataset.frames = "0";
        this.element.classList.add("shown");
        this.element.dataset.state = "running";
        this.status.textContent = this.texts.running;
        this.stopButton.disabled = false;
        this.canvas.focus();
        const over = new Promise<void>((resolve) => (this.finished = resolve));
        void this.drive(game);
        return over;
    }

    /// Stops the game that runs, if any; its last frame stays on the canvas.
    stop(): void {
        if (this.game)
            this.finish(this.texts.stopped, "stopped");
    }

    /// A key of the panel (Windows virtual-key numbers: 37 to 40 the arrows, 32 space, 13 Enter)
    /// went down or up; the pad's buttons come here too.
    setKey(virtualKey: number, down: boolean): void {
        if (virtualKey < 0 || virtualKey > 255)
            return;
        if (down === this.keysDown.has(virtualKey))
            return;
        if (down)
            this.keysDown.add(virtualKey);
        else
            this.keysDown.delete(virtualKey);
        if (!this.game)
            return;
        this.game.setKey(virtualKey, down);
        this.wakeForInterrupt();
    }

    private close(): void {
        this.stop();
        this.element.classList.remove("shown");
    }

    private async drive(game: GameHandle): Promise<void> {
        // The keys held when the game starts count from the start, as on the desktop.
        for (const key of this.keysDown)
            game.setKey(key, true);
        while (this.game === game) {
            const state = game.run();
            this.showFrame(game);
            if (state === GameState.Ended) {
                this.finish(this.texts.ended, "ended");
                return;
            }
            if (state === GameState.Failed) {
                const report = game.errorReport();
                const text = game.errorText();
                this.finish(this.texts.failed, "failed");
                this.hooks.failed(report, text);
                return;
            }
            await this.sleep(state === GameState.Waiting ? game.waitMilliseconds() : null);
        }
    }

    // Until the wait is over (null: until input), a stop or a key.
    private sleep(milliseconds: number | null): Promise<void> {
        return new Promise<void>((resolve) => {
            this.wake = resolve;
            if (milliseconds !== null)
                this.wakeTimer = window.setTimeout(() => this.wakeUp(), milliseconds);
        });
    }

    // An onkey or onclick waits to be taken: the wait or stop goes on now, as on the desktop.
    private wakeForInterrupt(): void {
        if (this.game?.interrupted())
            this.wakeUp();
    }

    private wakeUp(): void {
        window.clearTimeout(this.wakeTimer);
        this.wakeTimer = undefined;
        const wake = this.wake;
        this.wake = null;
        wake?.();
    }

    private finish(statusText: string, state: string): void {
        const game = this.game;
        this.game = null;
        this.sound.clear();
        this.wakeUp();
        game?.delete();
        this.status.textContent = statusText;
        this.element.dataset.state = state;
        this.stopButton.disabled = true;
        const finished = this.finished;
        this.finished = null;
        finished?.();
    }

    private showFrame(game: GameHandle): void {
        if (!game.takeNewFrame())
            return;
        const width = game.width();
        const height = game.height();
        if (width <= 0 || height <= 0)
            return;
        if (this.canvas.width !== width || this.canvas.height !== height) {
            this.canvas.width = width;
            this.canvas.height = height;
            // One pixel of the screen for one of the page, as a window shows it, unless the
            // page is narrower.
            this.canvas.style.width = `${width}px`;
        }
        const pixels = new Uint8ClampedArray(game.frame());
        this.context.putImageData(new ImageData(pixels, width, height), 0, 0);
        this.element.dataset.frames = String(Number(this.element.dataset.frames ?? "0") + 1);
    }

    private writeFiles(files: Map<string, Uint8Array>): void {
        const fs = this.module.FS;
        fs.mkdirTree(gameFolder);
        // What an earlier game wrote goes: each run sees the files it was given.
        for (const name of fs.readdir(gameFolder)) {
            const path = `${gameFolder}/${name}`;
            if (name !== "." && name !== ".." && fs.isFile(fs.stat(path).mode))
                fs.unlink(path);
        }
        for (const [name, bytes] of files) {
            // Plain names only: a file can never land outside the game's folder.
            if (!/^[^/\\]+$/.test(name) || name === "." || name === "..")
                continue;
            fs.writeFile(`${gameFolder}/${name}`, bytes);
        }
    }

    private keyOf(event: KeyboardEvent): number {
        const cached = this.keyCodes.get(event.code);
        if (cached !== undefined)
            return cached;
        const name = virtualKeyName(event.code);
        const code = name ? this.module.virtualKeyOf(name) : -1;
        this.keyCodes.set(event.code, code);
        return code;
    }

    private wireInput(): void {
        const key = (event: KeyboardEvent, down: boolean) => {
            // F5 runs again and the browser's own shortcuts stay the page's.
            if (event.key === "F5" || event.ctrlKey || event.metaKey)
                return;
            const code = this.keyOf(event);
            if (code < 0)
                return;
            event.preventDefault();
            this.setKey(code, down);
        };
        this.canvas.addEventListener("keydown", (event) => key(event, true));
        this.canvas.addEventListener("keyup", (event) => key(event, false));
        // Keys released while the focus is elsewhere would stay down.
        this.canvas.addEventListener("blur", () => {
            for (const code of [...this.keysDown])
                this.setKey(code, false);
        });
        const at = (event: MouseEvent): [number, number] => {
            const box = this.canvas.getBoundingClientRect();
            const x = Math.floor((event.clientX - box.left) * (this.canvas.width / Math.max(1, box.width)));
            const y = Math.floor((event.clientY - box.top) * (this.canvas.height / Math.max(1, box.height)));
            return [x, y];
        };
        this.canvas.addEventListener("mousemove", (event) => this.game?.mouseMoved(...at(event)));
        const button = (event: MouseEvent, down: boolean) => {
            this.canvas.focus();
            if (!this.game)
                return;
            this.game.mouseButton(event.button === 2 ? 1 : event.button === 1 ? 2 : 0, down, ...at(event));
            this.wakeForInterrupt();
        };
        this.canvas.addEventListener("mousedown", (event) => button(event, true));
        this.canvas.addEventListener("mouseup", (event) => button(event, false));
        this.canvas.addEventListener("contextmenu", (event) => event.preventDefault());
        this.canvas.addEventListener("wheel", (event) => {
            if (!this.game)
                return;
            event.preventDefault();
            this.game.wheel(Math.round(-event.deltaY));
        }, { passive: false });
    }
}
