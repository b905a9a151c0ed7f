// The binding's face in TypeScript: the C++ studio's verbs, with the plain data they take and
// give. Everything the studio knows (pages, steps, arrows, checks, texts) comes from here.

import type { GameModule } from "./gamePanel";

export interface Page {
    shown: boolean;
    pageWritten: boolean;
    pageName: string;
    pageBytes: Uint8Array;
}
export const enum CheckOutcome {
    Nothing = 0,
    Done = 1,
    Drift = 2,
}
/// What the gutter shows, as the core holds it.
export interface Marks {
    arrows: boolean;
    mode: number;
    first: number;
    count: number;
    outcome: CheckOutcome;
    driftLine: number;
    errorLine: number;
}
export interface Compilation {
    ok: boolean;
    title: string;
    message: string;
    objectBytes: Uint8Array;
}
/// A file of the working folder that the script names.
export interface PackedFile {
    name: string;
    bytes: Uint8Array;
}
export interface TextRange {
    from: number;
    to: number;
}
/// What a paste at the step's arrows does: the range (UTF-16 units) gives way to text (none
/// for a blue step, whose lines only go).
export interface StepEdit {
    shown: boolean;
    deletes: boolean;
    from: number;
    to: number;
    text: string;
}
export interface HelpEntry {
    name: string;
    usage: string;
    parameters: string;
    summary: string;
}
export interface WarningShape {
    triangle: [number, number][];
    sign: { x: number; y: number; width: number; height: number }[];
}
export interface GutterMarks {
    /// The grey strip's width, widened past two digits.
    width: number;
    extraWidth: number;
    /// The lane right of the arrow's tip, in the editor's colour, for marks beside the arrow.
    laneX: number;
    laneWidth: number;
    background: string;
    arrowColours: string[];
    arrow: [number, number][];
    warning: WarningShape;
    laneWarning: WarningShape;
    warningFill: string;
    warningEdge: string;
    warningSignColour: string;
    errorMark: string;
    errorMarkSize: number;
    errorRimWidth: number;
}
export type Texts = Record<string, string>;

/// The box of a game that stopped on an error.
export interface ErrorBox {
    title: string;
    message: string;
}

export interface Core extends GameModule {
    newDocument(): Page;
    /// The page a link leads to, or null for a link that is not followed.
    navigate(href: string): Page | null;
    currentPage(): Page;
    /// The editor's change: from on (UTF-16 units, as JavaScript counts), removed went and
    /// inserted came. False when the core refused it (then the editor takes the core's text).
    replaceText(from: number, removed: number, inserted: string): boolean;
    setText(text: string): boolean;
    text(): string;
    checkScript(): void;
    copyStepCode(): string;
    editorClicked(clipboardHasText: boolean): void;
    gutterClicked(line: number, clipboardHasText: boolean): TextRange | null;
    marks(): Marks;
    stepPaste(): StepEdit;
    compile(): Compilation;
    /// The files of the working folder that the script names, as the desktop's build packs them.
    packedFiles(): PackedFile[];
    /// The game stopped on the errors of its runtime report: they are marked (marks()) as a
    /// compile's are, and the box to show comes back.
    gameFailed(report: string): ErrorBox;
    saveBytes(): Uint8Array;
    markSaved(name: string): void;
    /// The reason a work file was not opened; empty when it was.
    open(bytes: Uint8Array, fileName: string): string;
    recoverySnapshot(): Uint8Array | null;
    openRecovery(bytes: Uint8Array): string;
    isModified(): boolean;
    documentName(): string;
    stepCount(): number;
    modelAnswer(): string;
    classifyWord(word: string): number;
    commandHelp(word: string): HelpEntry | null;
    gutterMarks(lineHeight: number, lineCount: number, widestDigit: number): GutterMarks;
    /// The left of the red cross after a number ending at numberRight.
    errorMarkX(numberRight: number, size: number, extraWidth: number): number;
    laneErrorMarkSize(size: number): number;
    /// The colours of the lines meeting from..to: [start, length, role] a span, starts from
    /// the text's start (UTF-16 units).
    colourSpans(text: string, from: number, to: number): Int32Array;
    /// The colour roles in the order colourSpans numbers them.
    colourRoles(): ColourRole[];
    /// The name F1 asks help for at a column of a line ("" beside no name).
    nameAt(line: string, column: number): string;
    /// The 1-based column the status bar shows for a position in a line.
    displayColumn(line: string, position: number): number;
    /// A text of the tables with its "%s"/"%d" marks filled in, by the desktop's own rule.
    fillMessage(text: string, values: string[]): string;
    /// Columns between tab stops, as both editors draw and count them.
    readonly tabColumns: number;
    /// The desktop's commands and its menu bar's rows, in order.
    commands(): Command[];
    menus(): MenuRow[];
    /// The script beside the model answer, as the desktop's お手本と比べる shows it.
    compareWithAnswer(): AnswerComparison;
    /// The newest step's code even after it was pasted; "" when the step has none.
    stepCode(): string;
    texts(): Texts;
}

export interface Command {
    name: string;
    label: string;
    keyText: string;
    /// Keys as Qt's portable key text writes them: "Ctrl+Shift+S", "F5", "Shift+Del".
    keys: string[];
    /// The status text, a line break, the tool tip.
    prompt: string;
}

export interface MenuRow {
    menu: string;
    /// The command's name; "" for a separator.
    command: string;
}

export type AnswerRowKind = "same" | "changed" | "added" | "missing";

export interface AnswerRow {
    kind: AnswerRowKind;
    scriptLine: number;
    answerLine: number;
    scriptText: string;
    answerText: string;
}

export interface AnswerComparison {
    rows: AnswerRow[];
    colours: Partial<Record<AnswerRowKind, string>>;
    firstDifference: number;
    firstDifferentScriptLine: number;
    /// The whole answer, LF line ends.
    answer: string;
}

export interface ColourRole {
    name: string;
    colour: string;
}

declare global {
    interface Window {
        createMorsiloCore?: () => Promise<Core>;
    }
}

// The core that fills the texts' marks, once loaded.
let filler: Core | undefined;

export async function loadCore(): Promise<Core> {
    if (!window.createMorsiloCore)
        throw new Error("morsilo_core.js was not loaded");
    const core = await window.createMorsiloCore();
    filler = core;
    return core;
}

/// The text with its marks filled in by the values, by the core's one rule for every message.
export function fill(text: string, ...values: (string | number)[]): string {
    if (!filler)
        throw new Error("a text was filled before the core was loaded");
    return filler.fillMessage(text, values.map(String));
}
