// The arrow gutter as a CodeMirror gutter: line numbers, the newest step's arrows in the
// desktop's shapes and colours (outlines once the step is done), the yellow mark where the
// script drifts from the arrows, and the red cross of a line with a mistake. The shapes and
// colours come from the core.

import { StateEffect, StateField, type Extension } from "@codemirror/state";
import { EditorView, GutterMarker, gutter } from "@codemirror/view";
import type { Core, GutterMarks, Marks } from "./core";
import { CheckOutcome } from "./core";

/// The gutter shows the core's marks.
export type GutterState = Marks;

const noMarks: GutterState = {
    arrows: false,
    mode: 0,
    first: 0,
    count: 0,
    outcome: CheckOutcome.Nothing,
    driftLine: -1,
    errorLine: -1,
};

export const setGutterState = StateEffect.define<Partial<GutterState>>();

export const gutterState = StateField.define<GutterState>({
    create: () => noMarks,
    update(value, transaction) {
        let next = value;
        // The cross stays until the text changes.
        if (transaction.docChanged && next.errorLine >= 0)
            next = { ...next, errorLine: -1 };
        for (const effect of transaction.effects) {
            if (effect.is(setGutterState))
                next = { ...next, ...effect.value };
        }
        return next;
    },
});

/// True when the newest step's arrow stands beside the 0-based line.
export function isArrowLine(state: GutterState, line: number): boolean {
    return state.arrows && state.first <= line && line < state.first + state.count;
}

// What one line's mark shows; the marks of the strip come from the core for the line height,
// the script's length and the font's widest digit.
interface LineLook {
    number: number;
    arrowMode: number;
    outline: boolean;
    warning: boolean;
    error: boolean;
    height: number;
    lineCount: number;
    font: string;
    laneColour: string;
}

// The core's rules for the places of marks that depend on what the page measured.
type MarkPlaces = Pick<Core, "errorMarkX" | "laneErrorMarkSize">;

class LineMark extends GutterMarker {
    constructor(readonly look: LineLook, readonly marksOf: (look: LineLook) => GutterMarks, readonly places: MarkPlaces) {
        super();
    }

    eq(other: LineMark): boolean {
        const a = this.look;
        const b = other.look;
        return a.number === b.number && a.arrowMode === b.arrowMode && a.outline === b.outline && a.warning === b.warning
            && a.error === b.error && a.height === b.height && a.font === b.font && a.laneColour === b.laneColour
            && this.marksOf(a) === other.marksOf(b);
    }

    toDOM(): Node {
        const look = this.look;
        const h = Math.max(1, Math.round(look.height));
        const marks = this.marksOf(look);
        const canvas = document.createElement("canvas");
        // The grey strip, and right of it the lane in the editor's colour where a mark beside
        // the arrow stands.
        const width = marks.laneX + marks.laneWidth;
        canvas.width = width;
        canvas.height = h;
        canvas.className = "line-mark";
        canvas.dataset.line = String(look.number);
        const onArrow = look.arrowMode >= 0;
        if (onArrow)
            canvas.dataset.arrow = String(look.arrowMode) + (look.outline ? "-outline" : "");
        if (look.warning)
            canvas.dataset.warning = onArrow ? "lane" : "1";
        if (look.error)
            canvas.dataset.error = onArrow ? "lane" : "1";
        const g = canvas.getContext("2d");
        if (!g)
            return canvas;
        g.imageSmoothingEnabled = false;
        g.fillStyle = look.laneColour;
        g.fillRect(0, 0, width, h);
        g.fillStyle = marks.background;
        g.fillRect(0, 0, marks.width, h);
        // The number on white, as the desktop draws it.
        g.font = look.font;
        g.textBaseline = "top";
        const text = String(look.number);
        const textWidth = Math.ceil(g.measureText(text).width);
        const textX = 1;
        g.fillStyle = "#ffffff";
        g.fillRect(textX, 0, textWidth, h);
        g.fillStyle = "#000000";
        g.fillText(text, textX, 1);
        if (onArrow)
            drawPolygon(g, marks.arrow, look.outline ? null : marks.arrowColours[look.arrowMode], marks.arrowColours[look.arrowMode]);
        // The warning goes over an arrow of the same line, in the lane beside it: it matters more.
        if (look.warning) {
            const warning = onArrow ? marks.laneWarning : marks.warning;
            drawPolygon(g, warning.triangle, marks.warningFill, marks.warningEdge);
            g.fillStyle = marks.warningSignColour;
            for (const r of warning.sign)
                g.fillRect(r.x, r.y, r.width, r.height);
        }
        if (look.error)
            drawErrorMark(g, marks, this.places, onArrow, textX + textWidth, h);
        return canvas;
    }
}

// The red cross: after the number with a white rim, or in the lane beside the arrow without one.
function drawErrorMark(g: CanvasRenderingContext2D, marks: GutterMarks, places: MarkPlaces, onArrow: boolean, numberRight: number, h: number): void {
    const size = Math.min(marks.errorMarkSize, h - 2);
    if (size < 3)
        return;
    const cross = (x: number, top: number, extent: number) => {
        g.beginPath();
        g.moveTo(x, top);
        g.lineTo(x + extent - 1, top + extent - 1);
        g.moveTo(x, top + extent - 1);
        g.lineTo(x + extent - 1, top);
        g.stroke();
    };
    if (onArrow) {
        const laneSize = places.laneErrorMarkSize(size);
        g.strokeStyle = marks.errorMark;
        g.lineWidth = 2;
        g.lineCap = "butt";
        cross(marks.laneX + 1, Math.floor((h - laneSize) / 2), laneSize);
        return;
    }
    const x = places.errorMarkX(numberRight, size, marks.extraWidth);
    const top = Math.floor((h - size) / 2);
    for (const [colour, width] of [["#ffffff", marks.errorRimWidth], [marks.errorMark, 2]] as const) {
        g.strokeStyle = colour;
        g.lineWidth = width;
        g.lineCap = "square";
        cross(x, top, size);
    }
}

// A polygon through pixel centres, filled and outlined one pixel wide.
function drawPolygon(g: CanvasRenderingContext2D, points: [number, number][], fill: string | null, edge: string): void {
    g.beginPath();
    points.forEach(([x, y], i) => (i === 0 ? g.moveTo(x + 0.5, y + 0.5) : g.lineTo(x + 0.5, y + 0.5)));
    g.closePath();
    if (fill) {
        g.fillStyle = fill;
        g.fill();
    }
    g.strokeStyle = edge;
    g.lineWidth = 1;
    g.stroke();
}

export interface GutterEvents {
    /// A press on the strip beside the 0-based line: the learner came over to paste (and, on
    /// the arrows, to select the step's lines).
    pressed(line: number, button: number): void;
}

// The widest of the ten digits in a font, in whole pixels, as the desktop widens its strip by.
const digitWidths = new Map<string, number>();
function widestDigit(font: string): number {
    let widest = digitWidths.get(font);
    if (widest === undefined) {
        const g = document.createElement("canvas").getContext("2d");
        widest = 0;
        if (g) {
            g.font = font;
            for (let digit = 0; digit <= 9; ++digit)
                widest = Math.max(widest, Math.ceil(g.measureText(String(digit)).width));
        }
        digitWidths.set(font, widest);
    }
    return widest;
}

// The number of digits of the script's last line number.
const digitsOf = (lines: number) => String(lines).length;

export function arrowGutter(core: Core, events: GutterEvents): Extension {
    const cache = new Map<string, GutterMarks>();
    const marksOf = (look: LineLook) => {
        const widest = widestDigit(look.font);
        // Every script with as many digits gets the same marks.
        const key = `${Math.max(1, Math.round(look.height))}/${digitsOf(look.lineCount)}/${widest}`;
        let marks = cache.get(key);
        if (!marks) {
            marks = core.gutterMarks(Math.max(1, Math.round(look.height)), look.lineCount, widest);
            cache.set(key, marks);
        }
        return marks;
    };
    return [
        gutterState,
        gutter({
            class: "cm-arrow-gutter",
            lineMarker(view, block) {
                const state = view.state.field(gutterState);
                const line = view.state.doc.lineAt(block.from).number - 1;
                const style = getComputedStyle(view.contentDOM);
                return new LineMark({
                    number: line + 1,
                    arrowMode: isArrowLine(state, line) ? state.mode : -1,
                    outline: state.outcome === CheckOutcome.Done,
                    warning: state.outcome === CheckOutcome.Drift && state.driftLine === line,
                    error: state.errorLine === line,
                    height: block.height,
                    lineCount: view.state.doc.lines,
                    font: `${style.fontSize} ${style.fontFamily}`,
                    laneColour: getComputedStyle(view.dom).backgroundColor,
                }, marksOf, core);
            },
            // A script that reaches another digit widens (or narrows) every line's mark.
            lineMarkerChange: (update) => update.startState.field(gutterState) !== update.state.field(gutterState)
                || digitsOf(update.startState.doc.lines) !== digitsOf(update.state.doc.lines),
            initialSpacer: () => new LineMark({ number: 1, arrowMode: -1, outline: false, warning: false, error: false, height: 16,
                lineCount: 1, font: "13px monospace", laneColour: "#000000" }, marksOf, core),
            domEventHandlers: {
                mousedown(view, block, event) {
                    const press = event as MouseEvent;
                    events.pressed(view.state.doc.lineAt(block.from).number - 1, press.button);
                    // The strip takes no focus and starts no selection.
                    event.preventDefault();
                    return true;
                },
            },
        }),
        EditorView.theme({
            ".cm-arrow-gutter .cm-gutterElement": { padding: "0", lineHeight: "0" },
            ".cm-arrow-gutter canvas": { display: "block" },
        }),
    ];
}
