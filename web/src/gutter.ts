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

class LineMark extends GutterMarker {
    constructor(
        readonly number: number,
        readonly arrowMode: number,
        readonly outline: boolean,
        readonly warning: boolean,
        readonly error: boolean,
        readonly height: number,
        readonly marksOf: (h: number) => GutterMarks,
        readonly font: string,
    ) {
        super();
    }

    eq(other: LineMark): boolean {
        return other.number === this.number && other.arrowMode === this.arrowMode && other.outline === this.outline
            && other.warning === this.warning && other.error === this.error && other.height === this.height
            && other.font === this.font;
    }

    toDOM(): Node {
        const h = Math.max(1, Math.round(this.height));
        const marks = this.marksOf(h);
        const canvas = document.createElement("canvas");
        canvas.width = marks.width;
        canvas.height = h;
        canvas.className = "line-mark";
        canvas.dataset.line = String(this.number);
        if (this.arrowMode >= 0)
            canvas.dataset.arrow = String(this.arrowMode) + (this.outline ? "-outline" : "");
        if (this.warning)
            canvas.dataset.warning = "1";
        if (this.error)
            canvas.dataset.error = "1";
        const g = canvas.getContext("2d");
        if (!g)
            return canvas;
        g.imageSmoothingEnabled = false;
        g.fillStyle = marks.background;
        g.fillRect(0, 0, marks.width, h);
        // The number on white, as the desktop draws it.
        g.font = this.font;
        g.textBaseline = "top";
        const text = String(this.number);
        const textWidth = Math.ceil(g.measureText(text).width);
        const textX = 1;
        g.fillStyle = "#ffffff";
        g.fillRect(textX, 0, textWidth, h);
        g.fillStyle = "#000000";
        g.fillText(text, textX, 1);
        if (this.arrowMode >= 0)
            drawPolygon(g, marks.arrow, this.outline ? null : marks.arrowColours[this.arrowMode], marks.arrowColours[this.arrowMode]);
        // The warning goes over an arrow of the same line: it matters more.
        if (this.warning) {
            drawPolygon(g, marks.warning, marks.warningFill, marks.warningEdge);
            g.fillStyle = marks.warningSignColour;
            for (const r of marks.warningSign)
                g.fillRect(r.x, r.y, r.width, r.height);
        }
        if (this.error) {
            const size = Math.min(marks.errorMarkSize, h - 2);
            if (size >= 3) {
                const x = Math.min(textX + textWidth + 2, marks.width - size - 1);
                const top = Math.floor((h - size) / 2);
                for (const [colour, width] of [["#ffffff", 4], [marks.errorMark, 2]] as const) {
                    g.strokeStyle = colour;
                    g.lineWidth = width;
                    g.lineCap = "square";
                    g.beginPath();
                    g.moveTo(x, top);
                    g.lineTo(x + size - 1, top + size - 1);
                    g.moveTo(x, top + size - 1);
                    g.lineTo(x + size - 1, top);
                    g.stroke();
                }
            }
        }
        return canvas;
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

export function arrowGutter(core: Core, events: GutterEvents): Extension {
    const cache = new Map<number, GutterMarks>();
    const marksOf = (h: number) => {
        let marks = cache.get(h);
        if (!marks) {
            marks = core.gutterMarks(h);
            cache.set(h, marks);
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
                const arrowMode = isArrowLine(state, line) ? state.mode : -1;
                const style = getComputedStyle(view.contentDOM);
                const font = `${style.fontSize} ${style.fontFamily}`;
                return new LineMark(line + 1, arrowMode, state.outcome === CheckOutcome.Done, state.outcome === CheckOutcome.Drift && state.driftLine === line,
                    state.errorLine === line, block.height, marksOf, font);
            },
            lineMarkerChange: (update) => update.startState.field(gutterState) !== update.state.field(gutterState),
            initialSpacer: () => new LineMark(1, -1, false, false, false, 16, marksOf, "13px monospace"),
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
