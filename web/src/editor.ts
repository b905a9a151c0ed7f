// The script editor: CodeMirror with our gutter, undo and redo, find (Ctrl+F), F1 help and the
// caret's 行/列. It never changes the text by itself; the page is told of every change.

import { Compartment, EditorSelection, EditorState, type Extension } from "@codemirror/state";
import { EditorView, keymap, drawSelection, highlightActiveLine } from "@codemirror/view";
import { defaultKeymap, history, historyKeymap, redo, selectAll, undo } from "@codemirror/commands";
import { openSearchPanel, search, searchKeymap } from "@codemirror/search";
import type { Core, Marks, TextRange, Texts } from "./core";
import { fill } from "./core";
import { arrowGutter, setGutterState } from "./gutter";
import { scriptColouring } from "./colouring";

export interface EditorEvents {
    /// The learner changed the text: from on (UTF-16 units), removed went and inserted came.
    changed(from: number, removed: number, inserted: string): void;
    caretMoved(status: string): void;
    /// A press in the text.
    pressed(): void;
    /// A press on the strip beside the 0-based line.
    gutterPressed(line: number, button: number): void;
    /// A paste into the text.
    pasted(): void;
    helpRequested(word: string): void;
}

export class ScriptEditor {
    readonly view: EditorView;
    private readonly extensions: Extension[];
    private readonly colouring = new Compartment();
    private colouringOn = true;
    private settingText = false;

    constructor(parent: HTMLElement, private readonly core: Core, texts: Texts, private readonly events: EditorEvents, more: Extension[] = []) {
        this.extensions = [
                arrowGutter(core, { pressed: (line, button) => events.gutterPressed(line, button) }),
                this.colouring.of(scriptColouring(core)),
                history(),
                EditorState.tabSize.of(core.tabColumns),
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
                    // Tab puts a tab character in place of the selection, as the desktop's editor does.
                    { key: "Tab", run: (view) => (view.dispatch(view.state.replaceSelection("\t")), true), preventDefault: true },
                    ...defaultKeymap,
                ]),
                EditorView.updateListener.of((update) => {
                    // Each change as the core takes them, one after the other: a change's start in
                    // the new text is where it starts once the ones before it are made.
                    if (update.docChanged && !this.settingText)
                        update.changes.iterChanges((fromA, toA, fromB, _toB, inserted) =>
                            events.changed(fromB, toA - fromA, inserted.toString()));
                    if (update.docChanged || update.selectionSet) {
                        const head = update.state.selection.main.head;
                        const line = update.state.doc.lineAt(head);
                        events.caretMoved(fill(texts.caretPosition, line.number, core.displayColumn(line.text, head - line.from)));
                    }
                }),
                EditorView.domEventHandlers({
                    mousedown: () => {
                        events.pressed();
                        return false;
                    },
                    paste: () => {
                        events.pasted();
                        return false;
                    },
                }),
                ...more,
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

    /// Takes the core's whole text (a new or opened work); the undo history starts again.
    setText(text: string, marks: Marks): void {
        this.settingText = true;
        this.view.setState(EditorState.create({ doc: text, extensions: this.extensions }));
        if (!this.colouringOn)
            this.setColouring(false);
        this.settingText = false;
        this.setMarks(marks);
    }

    setMarks(marks: Marks): void {
        this.view.dispatch({ effects: setGutterState.of(marks) });
    }

    /// Selects a range of the text (the step's lines, to paste over or delete) and focuses.
    select(range: TextRange): void {
        const length = this.view.state.doc.length;
        this.view.dispatch({
            selection: EditorSelection.single(Math.min(range.from, length), Math.min(range.to, length)),
            scrollIntoView: true,
        });
        this.view.focus();
    }

    /// Shows the marks with the red cross at their error line, and selects that line.
    markError(marks: Marks): void {
        const doc = this.view.state.doc;
        this.setMarks(marks);
        if (marks.errorLine < 0 || marks.errorLine >= doc.lines)
            return;
        const target = doc.line(marks.errorLine + 1);
        this.view.dispatch({ selection: EditorSelection.single(target.from, target.to), scrollIntoView: true });
        this.view.focus();
    }

    focus(): void {
        this.view.focus();
    }

    undo(): void {
        undo(this.view);
        this.view.focus();
    }

    redo(): void {
        redo(this.view);
        this.view.focus();
    }

    selectAll(): void {
        selectAll(this.view);
        this.view.focus();
    }

    find(): void {
        openSearchPanel(this.view);
    }

    selectedText(): string {
        const { from, to } = this.view.state.selection.main;
        return this.view.state.sliceDoc(from, to);
    }

    /// Puts text in place of the selection, as a paste does.
    paste(text: string): void {
        this.view.dispatch(this.view.state.replaceSelection(text), { userEvent: "input.paste", scrollIntoView: true });
        this.view.focus();
    }

    /// Takes the selection out, as a cut does.
    deleteSelection(): void {
        this.view.dispatch(this.view.state.replaceSelection(""), { userEvent: "delete.cut" });
        this.view.focus();
    }

    get colouringShown(): boolean {
        return this.colouringOn;
    }

    /// Colours the script or shows it all in the editor's own colour (表示 → 色分け表示).
    setColouring(on: boolean): void {
        this.colouringOn = on;
        this.view.dispatch({ effects: this.colouring.reconfigure(on ? scriptColouring(this.core) : []) });
    }

    private requestHelp(view: EditorView): boolean {
        const head = view.state.selection.main.head;
        const line = view.state.doc.lineAt(head);
        this.events.helpRequested(this.core.nameAt(line.text, head - line.from));
        return true;
    }
}
