// The script's colours in the editor: the core scans the lines (the same scanner and the same
// registry of names as the desktop's editor) and this plug-in marks the spans it gives with a
// class per role, coloured as the core says.

import { RangeSetBuilder, type Extension } from "@codemirror/state";
import { Decoration, EditorView, ViewPlugin, type DecorationSet, type ViewUpdate } from "@codemirror/view";
import type { Core } from "./core";

export function scriptColouring(core: Core): Extension {
    const roles = core.colourRoles();
    const marks = roles.map((role) => Decoration.mark({ class: `cm-hsp-${role.name}` }));
    const theme: Record<string, { color: string }> = {};
    for (const role of roles)
        theme[`.cm-hsp-${role.name}`] = { color: role.colour };

    const decorate = (view: EditorView): DecorationSet => {
        const builder = new RangeSetBuilder<Decoration>();
        // The lines before the visible ones are scanned as well: a comment or a text they
        // leave open colours the lines in view.
        const { from, to } = view.viewport;
        const spans = core.colourSpans(view.state.doc.toString(), from, to);
        for (let i = 0; i + 2 < spans.length; i += 3) {
            const mark = marks[spans[i + 2]];
            if (mark)
                builder.add(spans[i], spans[i] + spans[i + 1], mark);
        }
        return builder.finish();
    };

    const plugin = ViewPlugin.fromClass(class {
        decorations: DecorationSet;

        constructor(view: EditorView) {
            this.decorations = decorate(view);
        }

        update(update: ViewUpdate): void {
            if (update.docChanged || update.viewportChanged)
                this.decorations = decorate(update.view);
        }
    }, { decorations: (value) => value.decorations });
    return [plugin, EditorView.theme(theme)];
}
