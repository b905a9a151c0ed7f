// The direction pad and two buttons over the game, for a device without a keyboard: each
// finger on them holds the keys that the arrow keys, the space bar and Enter would, so that
// stick, getkey and E3DGetKeyboardState see a tablet as they see a keyboard.
//
// Every finger is followed on its own (pointer events, one id per finger): a direction held
// while a button is tapped holds both, a finger sliding round the pad lets go of the old
// direction as it takes the next, and a finger the browser takes away (pointercancel, the tab
// hidden) lets go of its keys. A key two fingers hold goes up when the last of them lifts.

const enum VirtualKey {
    Enter = 13,
    Space = 32,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
}

/// Where the pad's keys go: a Windows virtual key went down or up.
export type KeySink = (virtualKey: number, down: boolean) => void;

// The eight sectors of 45° round the pad's middle, from the right turning clockwise (the
// screen's y grows downwards): a finger between two arrows holds both, as two keys would.
const sectorKeys: readonly (readonly VirtualKey[])[] = [
    [VirtualKey.Right],
    [VirtualKey.Right, VirtualKey.Down],
    [VirtualKey.Down],
    [VirtualKey.Down, VirtualKey.Left],
    [VirtualKey.Left],
    [VirtualKey.Left, VirtualKey.Up],
    [VirtualKey.Up],
    [VirtualKey.Up, VirtualKey.Right],
];
// A finger resting this near the middle (a share of the pad's radius) holds no direction.
const restingShare = 0.22;

// The arrows as drawn, each with its key: points on a 100 x 100 square.
const arrows: readonly { key: VirtualKey; points: string }[] = [
    { key: VirtualKey.Up, points: "50,8 66,30 34,30" },
    { key: VirtualKey.Right, points: "92,50 70,66 70,34" },
    { key: VirtualKey.Down, points: "50,92 34,70 66,70" },
    { key: VirtualKey.Left, points: "8,50 30,34 30,66" },
];
// The two buttons, named after the keys they stand for.
const buttons: readonly { key: VirtualKey; label: string; name: string }[] = [
    { key: VirtualKey.Space, label: "スペース", name: "space" },
    { key: VirtualKey.Enter, label: "エンター", name: "enter" },
];
// The keys whose press on a real keyboard shows that the device has one.
const keyboardKeys = new Set(["ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown", " ", "Enter"]);

const svgNamespace = "http://www.w3.org/2000/svg";

export class Pad {
    /// The layer over the game that holds the pad and the buttons.
    readonly element: HTMLElement;
    // How many fingers hold each key that is down.
    private readonly held = new Map<VirtualKey, number>();
    // The keys each finger on a control holds (none at the pad's middle), by pointer id.
    private readonly fingers = new Map<number, readonly VirtualKey[]>();
    private readonly keyMarks = new Map<VirtualKey, Element[]>();
    private readonly cross: HTMLElement;

    constructor(private readonly sink: KeySink) {
        this.element = document.createElement("div");
        this.element.className = "game-pad";
        this.cross = this.makeCross();
        this.element.appendChild(this.cross);
        this.element.appendChild(this.makeButtons());
        // The browser took the fingers away, or the page went out of sight: nothing stays held.
        addEventListener("blur", () => this.releaseAll());
        document.addEventListener("visibilitychange", () => {
            if (document.hidden)
                this.releaseAll();
        });
    }

    /// Puts the pad on the host (the game panel): over the game where the host has room round
    /// it (a page that is the game), or in a row below it where the game's screen is small and
    /// the controls would hide it (the studio's panel). It shows on a device whose main pointer
    /// is a finger, and as soon as a finger touches the host; a key of a real keyboard hides it.
    attach(host: HTMLElement, place: "over" | "below" = "over"): void {
        if (place === "over" && getComputedStyle(host).position === "static")
            host.style.position = "relative";
        this.element.classList.toggle("below", place === "below");
        host.appendChild(this.element);
        this.show(matchMedia("(pointer: coarse)").matches);
        host.addEventListener("pointerdown", (event) => {
            if (event.pointerType === "touch")
                this.show(true);
        }, { capture: true });
        addEventListener("keydown", (event) => {
            // Typing in the script may come from the screen's own keyboard: only a key pressed
            // outside a text tells of a real one.
            if (keyboardKeys.has(event.key) && !event.repeat && !Pad.typedInText(event.target))
                this.show(false);
        }, { capture: true });
    }

    private static typedInText(target: EventTarget | null): boolean {
        return target instanceof HTMLElement && (target.isContentEditable || target instanceof HTMLInputElement
            || target instanceof HTMLTextAreaElement);
    }

    get shown(): boolean {
        return this.element.classList.contains("shown");
    }

    show(shown: boolean): void {
        if (!shown)
            this.releaseAll();
        this.element.classList.toggle("shown", shown);
    }

    /// Lets go of every key (the game stopped, the page went out of sight).
    releaseAll(): void {
        for (const finger of Array.from(this.fingers.keys()))
            this.lift(finger);
    }

    private makeButtons(): HTMLElement {
        const group = document.createElement("div");
        group.className = "pad-buttons";
        for (const button of buttons)
            group.appendChild(this.makeButton(button.key, button.label, button.name));
        return group;
    }

    private makeCross(): HTMLElement {
        const cross = document.createElement("div");
        cross.className = "pad-cross";
        const drawing = document.createElementNS(svgNamespace, "svg");
        drawing.setAttribute("viewBox", "0 0 100 100");
        drawing.setAttribute("aria-hidden", "true");
        for (const arrow of arrows) {
            const shape = document.createElementNS(svgNamespace, "polygon");
            shape.setAttribute("points", arrow.points);
            drawing.appendChild(shape);
            this.keyMarks.set(arrow.key, [shape]);
        }
        cross.appendChild(drawing);
        this.follow(cross, (event) => this.directionKeys(event));
        return cross;
    }

    private makeButton(key: VirtualKey, label: string, name: string): HTMLElement {
        const button = document.createElement("div");
        button.className = "pad-button";
        button.dataset.key = name;
        button.textContent = label;
        this.keyMarks.set(key, [button]);
        this.follow(button, () => [key]);
        return button;
    }

    // Follows each finger that lands on the control: keysAt says what it holds where it is.
    private follow(control: HTMLElement, keysAt: (event: PointerEvent) => readonly VirtualKey[]): void {
        control.addEventListener("pointerdown", (event) => {
            event.preventDefault();
            // The finger stays this control's while it slides off it, as a thumb on a pad does.
            try {
                control.setPointerCapture(event.pointerId);
            } catch {
                // A pointer the browser already let go of: its up comes anyway.
            }
            this.hold(event.pointerId, keysAt(event));
        });
        control.addEventListener("pointermove", (event) => {
            if (this.fingers.has(event.pointerId))
                this.hold(event.pointerId, keysAt(event));
        });
        const lift = (event: PointerEvent) => this.lift(event.pointerId);
        control.addEventListener("pointerup", lift);
        control.addEventListener("pointercancel", lift);
        control.addEventListener("lostpointercapture", lift);
        // No long-press menu, magnifier or selection over a control held down (iPadOS).
        control.addEventListener("contextmenu", (event) => event.preventDefault());
        control.addEventListener("touchstart", (event) => event.preventDefault(), { passive: false });
    }

    private directionKeys(event: PointerEvent): readonly VirtualKey[] {
        const box = this.cross.getBoundingClientRect();
        const radius = Math.min(box.width, box.height) / 2;
        const dx = event.clientX - (box.left + box.width / 2);
        const dy = event.clientY - (box.top + box.height / 2);
        if (radius <= 0 || Math.hypot(dx, dy) < radius * restingShare)
            return [];
        const turn = (Math.atan2(dy, dx) / (2 * Math.PI) + 1) % 1;
        return sectorKeys[Math.round(turn * 8) % 8];
    }

    // The finger now holds keys: the ones it left go up (unless another finger holds them),
    // the new ones go down.
    private hold(finger: number, keys: readonly VirtualKey[]): void {
        const before = this.fingers.get(finger) ?? [];
        for (const key of before) {
            if (keys.includes(key))
                continue;
            const count = (this.held.get(key) ?? 1) - 1;
            if (count > 0) {
                this.held.set(key, count);
            } else {
                this.held.delete(key);
                this.sink(key, false);
                this.mark(key, false);
            }
        }
        for (const key of keys) {
            if (before.includes(key))
                continue;
            const count = (this.held.get(key) ?? 0) + 1;
            this.held.set(key, count);
            if (count === 1) {
                this.sink(key, true);
                this.mark(key, true);
            }
        }
        this.fingers.set(finger, keys);
    }

    private lift(finger: number): void {
        this.hold(finger, []);
        this.fingers.delete(finger);
    }

    private mark(key: VirtualKey, down: boolean): void {
        for (const element of this.keyMarks.get(key) ?? [])
            element.classList.toggle("held", down);
    }
}
