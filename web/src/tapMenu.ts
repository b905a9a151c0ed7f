// A tap on the step's arrows, on a device without a keyboard, offers what Ctrl+V and Delete do
// at a desk: "ここに貼り付け" puts the step's code where the arrows say, as a paste over the
// lines that a click on the arrows selects; a blue step's "この行を削除" takes its lines away.
// The learner still does the step; where it goes and what goes there come from the core.

import { EditorView, ViewPlugin, type ViewUpdate } from "@codemirror/view";
import type { Core, Texts } from "./core";
import { gutterState, isArrowLine } from "./gutter";

export interface TapMenuEvents {
    /// The step's code went in (or its lines went) by a tap: the learner came over.
    edited(): void;
}

// A finger that moved further than this was scrolling, not tapping.
const tapSlopPx = 10;

export function tapMenu(core: Core, texts: Texts, events: TapMenuEvents): ViewPlugin<object> {
    return ViewPlugin.fromClass(class {
        private tap: { id: number; x: number; y: number } | null = null;
        private menu: HTMLElement | null = null;
        private readonly listeners: [EventTarget, string, EventListener][];

        constructor(readonly view: EditorView) {
            this.listeners = [
                [view.dom, "pointerdown", (e) => this.pressed(e as PointerEvent)],
                [view.dom, "pointerup", (e) => this.released(e as PointerEvent)],
                [view.dom, "pointercancel", () => (this.tap = null)],
                [view.scrollDOM, "scroll", () => this.close()],
                [document, "pointerdown", (e) => this.pressedAnywhere(e)],
            ];
            for (const [target, type, listener] of this.listeners)
                target.addEventListener(type, listener, true);
        }

        update(update: ViewUpdate): void {
            if (update.docChanged || update.startState.field(gutterState) !== update.state.field(gutterState))
                this.close();
        }

        destroy(): void {
            for (const [target, type, listener] of this.listeners)
                target.removeEventListener(type, listener, true);
            this.close();
        }

        private pressed(event: PointerEvent): void {
            if (event.pointerType !== "touch" || !(event.target as Element).closest(".cm-arrow-gutter"))
                return;
            // No mouse events follow a touch whose press is taken: the strip's press would focus
            // the editor, and the on-screen keyboard would cover the menu.
            event.preventDefault();
            this.tap = { id: event.pointerId, x: event.clientX, y: event.clientY };
        }

        private released(event: PointerEvent): void {
            const tap = this.tap;
            this.tap = null;
            if (!tap || tap.id !== event.pointerId || Math.hypot(event.clientX - tap.x, event.clientY - tap.y) > tapSlopPx)
                return;
            const block = this.view.lineBlockAtHeight(event.clientY - this.view.documentTop);
            const line = this.view.state.doc.lineAt(block.from).number - 1;
            if (isArrowLine(this.view.state.field(gutterState), line))
                this.open(event.clientX, event.clientY);
        }

        private pressedAnywhere(event: Event): void {
            if (this.menu && !this.menu.contains(event.target as Node))
                this.close();
        }

        private open(x: number, y: number): void {
            this.close();
            const edit = core.stepPaste();
            const entries: [string, string, () => void][] = [];
            if (edit.text)
                entries.push(["paste", texts.pasteHere, () => this.apply(false)]);
            if (edit.deletes)
                entries.push(["delete", texts.deleteLines, () => this.apply(true)]);
            if (entries.length === 0)
                return;
            const menu = document.createElement("div");
            menu.className = "tap-menu";
            menu.setAttribute("role", "menu");
            for (const [name, label, run] of entries) {
                const item = document.createElement("button");
                item.type = "button";
                item.setAttribute("role", "menuitem");
                item.dataset.action = name;
                item.textContent = label;
                item.addEventListener("click", () => {
                    this.close();
                    run();
                });
                menu.appendChild(item);
            }
            document.body.appendChild(menu);
            // Beside the finger, not under it, and inside the window.
            const width = menu.offsetWidth;
            const height = menu.offsetHeight;
            menu.style.left = `${Math.max(0, Math.min(x + 16, innerWidth - width))}px`;
            menu.style.top = `${Math.max(0, Math.min(y - height / 2, innerHeight - height))}px`;
            this.menu = menu;
        }

        private close(): void {
            this.menu?.remove();
            this.menu = null;
        }

        private apply(deleting: boolean): void {
            // Asked again: the step is the core's, as it stands at the moment of the tap.
            const edit = core.stepPaste();
            if (!edit.shown || edit.to > this.view.state.doc.length)
                return;
            const text = deleting ? "" : edit.text;
            this.view.dispatch({
                changes: { from: edit.from, to: edit.to, insert: text },
                selection: { anchor: edit.from + text.length },
                userEvent: text ? "input.paste" : "delete",
                scrollIntoView: true,
            });
            events.edited();
        }
    });
}
