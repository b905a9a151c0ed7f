// The script editor: CodeMirror with our gutter, undo and redo, find (Ctrl+F), F1 help and the
// caret's 行/列. It never changes the text by itself; the page is told of every change.

import { EditorSelection, EditorState, type Extension } from "@codemirror/state";
import { EditorView, keymap, drawSelection, highlightActiveLine } from "@codemirror/view";
import { defaultKeymap, history, historyKeymap, indentWithTab } from "@codemirror/commands";
import { search, searchKeymap } from "@codemirror/search";
import type { Arrows, Core, Texts } from "./core";
import { fill } from "./core";
import { arrowGutter, gutterState, setGutterState, type GutterState } from "./gutter";

export interface EditorEvents {
    changed(text: string): void;
    caretMoved(status: string): void;
    /// The learner came over to the script (a press in it or on its strip, or a paste).
    cameOver(): void;
    helpRequested(word: string): void;
}

// A name of the script at a position: letters, digits and '_', without a name space after '@'.
function nameAt(line: string, column: number): string {
    const isWord = (c: string) => /[A-Za-z0-9_\u0080-\uffff]/.test(c);
    let start = column;
    while (start > 0 && isWord(line[start - 1]))
        --start;
    let end = column;
    while (end < line.length && isWord(line[end]))
        ++end;
    return line.slice(start, end);
}

export class ScriptEditor {
    readonly view: EditorView;
    private readonly extensions: Extension[];

    constructor(parent: HTMLElement, core: Core, texts: Texts, private readonly events: EditorEvents) {
        this.extensions = [
                arrowGutter(core, {
                    pressed: () => events.cameOver(),
                    arrowPressed: () => this.selectStepLines(),
                }),
                history(),
                drawSelection(),
                highlightActiveLine(),
                search({ top: false }),
                EditorState.phrases.of({
                    Find: texts.findPlaceholder,
                    next: texts.findNext,
                    previous: texts.findPrevious,
                    "match case": texts.findMatchCase,
                    close: texts.findClose,
                }),
                keymap.of([
                    { key: "F1", run: (view) => this.requestHelp(view), preventDefault: true },
                    ...searchKeymap,
                    ...historyKeymap,
                    indentWithTab,
                    ...defaultKeymap,
                ]),
                EditorView.updateListener.of((update) => {
                    if (update.docChanged)
                        events.changed(update.state.doc.toString());
                    if (update.docChanged || update.selectionSet) {
                        const head = update.state.selection.main.head;
                        const line = update.state.doc.lineAt(head);
                        events.caretMoved(fill(texts.caretPosition, line.number, head - line.from + 1));
                    }
                }),
                EditorView.domEventHandlers({
                    mousedown: () => {
                        events.cameOver();
                        return false;
                    },
                    paste: () => {
                        events.cameOver();
                        return false;
                    },
                }),
            ];
        this.view = new EditorView({ state: EditorState.create({ doc: "", extensions: this.extensions }), parent });
        // What the editor holds, readable from its element (the browser tests read it so).
        Object.defineProperties(parent, {
            scriptText: { get: () => this.text() },
            selectedText: { get: () => this.view.state.sliceDoc(this.view.state.selection.main.from, this.view.state.selection.main.to) },
        });
    }

    text(): string {
        return this.view.state.doc.toString();
    }

    /// Replaces the whole text (a new or opened work); the undo history starts again.
    setText(text: string): void {
        const marks = this.view.state.field(gutterState);
        this.view.setState(EditorState.create({ doc: text, extensions: this.extensions }));
        this.setMarks(marks);
        this.events.changed(text);
    }

    setMarks(marks: Partial<GutterState>): void {
        this.view.dispatch({ effects: setGutterState.of(marks) });
    }

    setArrows(arrows: Arrows): void {
        this.setMarks({ arrows });
    }

    /// Selects the newest step's lines, to paste over or delete, and focuses the editor.
    selectStepLines(): boolean {
        const arrows = this.view.state.field(gutterState).arrows;
        const doc = this.view.state.doc;
        if (!arrows.shown || arrows.first < 0 || arrows.first >= doc.lines)
            return false;
        const start = doc.line(arrows.first + 1).from;
        let end = start;
        if (arrows.mode !== 0) {
            // Lines that reach the end of the text are selected to its end.
            const endLine = arrows.first + Math.max(arrows.count, 0);
            end = endLine < doc.lines ? doc.line(endLine + 1).from : doc.length;
        }
        this.view.dispatch({ selection: EditorSelection.single(start, end), scrollIntoView: true });
        this.view.focus();
        return true;
    }

    /// Marks the 0-based line with the red cross and selects it.
    markError(line: number): void {
        const doc = this.view.state.doc;
        if (line < 0 || line >= doc.lines) {
            this.setMarks({ errorLine: -1 });
            return;
        }
        const target = doc.line(line + 1);
        this.view.dispatch({
            selection: EditorSelection.single(target.from, target.to),
            effects: setGutterState.of({ errorLine: line }),
            scrollIntoView: true,
        });
        this.view.focus();
    }

    focus(): void {
        this.view.focus();
    }

    private requestHelp(view: EditorView): boolean {
        const head = view.state.selection.main.head;
        const line = view.state.doc.lineAt(head);
        this.events.helpRequested(nameAt(line.text, head - line.from));
        return true;
    }
}
