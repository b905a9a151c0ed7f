// The first touch, click or key of a visit. Browsers that let a page make sound only after the
// learner did something (iPadOS Safari) open the audio output only inside such a handler.

export function onFirstTouch(run: () => void): void {
    const kinds = ["pointerdown", "touchend", "keydown"];
    const once = () => {
        for (const kind of kinds)
            document.removeEventListener(kind, once, true);
        run();
    };
    for (const kind of kinds)
        document.addEventListener(kind, once, true);
}
