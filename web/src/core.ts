// The binding's face in TypeScript: the C++ studio's verbs, with the plain data they take and
// give. Everything the studio knows (pages, steps, arrows, checks, texts) comes from here.

export interface Navigation {
    followed: boolean;
    pageWritten: boolean;
    pageName: string;
    pageBytes: Uint8Array;
}
export interface Arrows {
    shown: boolean;
    mode: number;
    first: number;
    count: number;
}
export const enum CheckOutcome {
    Nothing = 0,
    Done = 1,
    Drift = 2,
}
export interface CheckResult {
    outcome: CheckOutcome;
    line: number;
}
export interface Compilation {
    ok: boolean;
    title: string;
    message: string;
    errorLine: number;
    objectBytes: Uint8Array;
}
export interface Opening {
    ok: boolean;
    message: string;
    script: string;
    page: Navigation;
}
export interface HelpEntry {
    name: string;
    usage: string;
    parameters: string;
    summary: string;
}
export interface GutterMarks {
    width: number;
    background: string;
    arrowColours: string[];
    arrow: [number, number][];
    warning: [number, number][];
    warningSign: { x: number; y: number; width: number; height: number }[];
    warningFill: string;
    warningEdge: string;
    warningSignColour: string;
    errorMark: string;
    errorMarkSize: number;
}
export type Texts = Record<string, string>;

export interface Core {
    navigate(href: string): Navigation;
    restart(): Navigation;
    snippetToCopy(): string;
    notePasted(): void;
    stepArrows(): Arrows;
    check(script: string): CheckResult;
    compile(script: string): Compilation;
    save(script: string): Uint8Array;
    open(bytes: Uint8Array, fileName: string): Opening;
    stepCount(): number;
    modelAnswer(): string;
    classifyWord(word: string): number;
    commandHelp(word: string): HelpEntry | null;
    gutterMarks(lineHeight: number): GutterMarks;
    texts(): Texts;
}

declare global {
    interface Window {
        createMorsiloCore?: () => Promise<Core>;
    }
}

export async function loadCore(): Promise<Core> {
    if (!window.createMorsiloCore)
        throw new Error("morsilo_core.js was not loaded");
    return window.createMorsiloCore();
}

/// The text with "%1", "%2", ... replaced by the values.
export function fill(text: string, ...values: (string | number)[]): string {
    return text.replace(/%(\d)/g, (whole, digit: string) => {
        const value = values[Number(digit) - 1];
        return value === undefined ? whole : String(value);
    });
}
