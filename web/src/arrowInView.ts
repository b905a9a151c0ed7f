// On a touch screen the step's arrows come into view by themselves when the step changes (and
// when the script's pane comes to the front): a finger has no wheel and no Ctrl+End, and a
// long script would hide the one place where the learner is to tap.

import { EditorView, ViewPlugin, type ViewUpdate } from "@codemirror/view";
import { gutterState } from "./gutter";

const touchScreen = () => matchMedia("(pointer: coarse)").matches;

/// Scrolls the newest step's first arrow line to the middle of the view.
export function showArrowLine(view: EditorView): void {
    const marks = view.state.field(gutterState);
    const doc = view.state.doc;
    if (!marks.arrows || marks.first < 0 || marks.first >= doc.lines)
        return;
    view.dispatch({ effects: EditorView.scrollIntoView(doc.line(marks.first + 1).from, { y: "center" }) });
}

export const arrowInView = ViewPlugin.fromClass(class {
    constructor(readonly view: EditorView) {}

    update(update: ViewUpdate): void {
        const before = update.startState.field(gutterState);
        const after = update.state.field(gutterState);
        if (!touchScreen() || (before.arrows === after.arrows && before.first === after.first && before.mode === after.mode))
            return;
        // A view being updated takes no new transaction; the next task may scroll it.
        setTimeout(() => showArrowLine(this.view), 0);
    }
});
