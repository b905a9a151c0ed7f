// The tutorial pane: the pages the core writes, shown in a frame. A press on the page copies
// the step's code (until the learner has pasted it); a click on a link is dispatched by the
// core, which records the step and writes the next page.

import type { Core, Page } from "./core";

export interface TutorialEvents {
    /// A link was followed: the model has a new step.
    stepRecorded(): void;
    /// The step's code went to the clipboard.
    copied(): void;
    /// A page that should have been written was not.
    pageNotWritten(pageName: string): void;
    /// The clipboard refused the code.
    clipboardRefused(): void;
    /// Delete or Backspace in the page: the learner meant the script.
    scriptFocusRequested(): void;
}

// The pages' bytes name their style sheet and pictures relative to the page folder.
function withBase(bytes: Uint8Array, base: string): Uint8Array {
    const head = new TextEncoder().encode("<head>");
    let at = -1;
    for (let i = 0; i + head.length <= bytes.length && at < 0; ++i) {
        if (head.every((b, k) => (bytes[i + k] | 0x20) === (b | 0x20)))
            at = i + head.length;
    }
    const tag = new TextEncoder().encode(`<base href="${base}">`);
    if (at < 0)
        return bytes;
    const out = new Uint8Array(bytes.length + tag.length);
    out.set(bytes.subarray(0, at), 0);
    out.set(tag, at);
    out.set(bytes.subarray(at), at + tag.length);
    return out;
}

export class TutorialFrame {
    private pageUrl: string | null = null;
    private swallowClick = false;

    constructor(
        private readonly frame: HTMLIFrameElement,
        private readonly core: Core,
        private readonly pageBase: string,
        private readonly events: TutorialEvents,
        private readonly copyText: (text: string) => Promise<boolean>,
    ) {
        frame.addEventListener("load", () => this.wirePage());
    }

    /// Shows the page the core wrote (or the fixed page it names).
    show(page: Page): void {
        if (!page.shown)
            return;
        if (!page.pageWritten) {
            this.events.pageNotWritten(page.pageName);
            return;
        }
        // The same bytes as the desktop's page file: Shift_JIS, which the page itself declares.
        const blob = new Blob([withBase(page.pageBytes, this.pageBase) as BlobPart], { type: "text/html; charset=Shift_JIS" });
        const previous = this.pageUrl;
        this.pageUrl = URL.createObjectURL(blob);
        this.frame.dataset.page = page.pageName;
        this.frame.src = this.pageUrl;
        if (previous)
            URL.revokeObjectURL(previous);
    }

    private wirePage(): void {
        const page = this.frame.contentDocument;
        if (!page)
            return;
        page.addEventListener("mousedown", (event) => this.onPress(event), true);
        page.addEventListener("click", (event) => this.onClick(event), true);
        page.addEventListener("auxclick", (event) => event.preventDefault(), true);
        page.addEventListener("keydown", (event) => {
            if (event.key === "Backspace" || event.key === "Delete") {
                event.preventDefault();
                this.events.scriptFocusRequested();
            }
            // The browser's own history keys would show a page without dispatching it.
            if (event.altKey && (event.key === "ArrowLeft" || event.key === "ArrowRight"))
                event.preventDefault();
        });
        this.frame.dispatchEvent(new CustomEvent("pageshown", { bubbles: true }));
    }

    private onPress(event: MouseEvent): void {
        if (event.button !== 0)
            return;
        const snippet = this.core.copyStepCode();
        if (!snippet)
            return;
        // The page never sees the press, nor the click that follows it: a release over a link
        // would follow it.
        event.preventDefault();
        this.swallowClick = true;
        void this.copyText(snippet).then((ok) => {
            if (ok)
                this.events.copied();
            else
                this.events.clipboardRefused();
        });
    }

    private onClick(event: MouseEvent): void {
        if (this.swallowClick) {
            this.swallowClick = false;
            event.preventDefault();
            event.stopPropagation();
            return;
        }
        const target = event.target as Element | null;
        const link = target?.closest?.("a[href]");
        if (!link)
            return;
        // Links are never followed by the frame itself: the core decides what a link is.
        event.preventDefault();
        const page = this.core.navigate(link.getAttribute("href") ?? "");
        if (!page)
            return;
        this.events.stepRecorded();
        this.show(page);
    }
}
