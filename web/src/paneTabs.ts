// Where the window is too narrow for the page and the script side by side (a tablet held
// upright), the two panes become tabs: one shows at a time, and a tap on its tab brings the
// other. The style sheet decides when it is too narrow; this only keeps which one shows.

import type { Texts } from "./core";

export type Pane = "tutorial" | "script";

export class PaneTabs {
    private readonly buttons = new Map<Pane, HTMLButtonElement>();

    constructor(panes: HTMLElement, texts: Texts, private readonly shown: (pane: Pane) => void) {
        const bar = document.createElement("nav");
        bar.id = "pane-tabs";
        bar.setAttribute("role", "tablist");
        for (const [pane, label] of [["tutorial", texts.tutorialTab], ["script", texts.scriptTab]] as const) {
            const button = document.createElement("button");
            button.type = "button";
            button.setAttribute("role", "tab");
            button.dataset.pane = pane;
            button.textContent = label;
            button.addEventListener("click", () => this.show(pane));
            bar.appendChild(button);
            this.buttons.set(pane, button);
        }
        panes.before(bar);
        this.show("tutorial");
    }

    show(pane: Pane): void {
        document.body.dataset.pane = pane;
        for (const [name, button] of this.buttons)
            button.setAttribute("aria-selected", String(name === pane));
        this.shown(pane);
    }
}
