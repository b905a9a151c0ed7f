// お手本と比べる: the learner's script beside the model answer, row by row, as the core compares
// them (the same rows and colours as the desktop's box), opened at the first difference, with
// a button that copies the whole answer.

import { fill, type AnswerComparison, type Texts } from "./core";

export interface CompareEvents {
    /// Copies the answer; true when it reached the clipboard.
    copy(text: string): Promise<boolean>;
    copied(): void;
}

// Tabs as blanks: a table cell has no tab stops.
const shown = (line: string) => line.replace(/\t/g, "    ");

export function showComparison(comparison: AnswerComparison, texts: Texts, events: CompareEvents): Promise<void> {
    return new Promise((resolve) => {
        const dialog = document.createElement("dialog");
        dialog.className = "message-box answer-compare";
        const heading = document.createElement("h2");
        heading.textContent = texts.compareTitle;
        const legend = document.createElement("p");
        legend.className = "compare-legend";
        legend.textContent = texts.compareLegend;
        const summary = document.createElement("p");
        summary.className = "compare-summary";
        summary.textContent = comparison.firstDifference < 0 ? texts.compareSame
            : fill(texts.compareFirstDifference, comparison.firstDifferentScriptLine + 1);

        const scroller = document.createElement("div");
        scroller.className = "compare-rows";
        const table = document.createElement("table");
        const head = table.createTHead().insertRow();
        for (const title of [texts.compareNumberColumn, texts.compareScriptColumn, texts.compareNumberColumn, texts.compareAnswerColumn]) {
            const cell = document.createElement("th");
            cell.textContent = title;
            head.append(cell);
        }
        const body = table.createTBody();
        comparison.rows.forEach((row, index) => {
            const line = body.insertRow();
            line.dataset.kind = row.kind;
            if (index === comparison.firstDifference)
                line.classList.add("first-difference");
            const colour = comparison.colours[row.kind];
            const side = (number: number, text: string) => {
                const numberCell = line.insertCell();
                numberCell.className = "compare-number";
                const textCell = line.insertCell();
                textCell.className = "compare-text";
                // A line that one side lacks leaves that side's cells blank and uncoloured.
                if (number < 0)
                    return;
                numberCell.textContent = String(number + 1);
                textCell.textContent = shown(text);
                if (colour)
                    numberCell.style.background = textCell.style.background = colour;
            };
            side(row.scriptLine, row.scriptText);
            side(row.answerLine, row.answerText);
        });
        scroller.append(table);

        const buttons = document.createElement("div");
        buttons.className = "buttons";
        const copyButton = document.createElement("button");
        copyButton.type = "button";
        copyButton.textContent = texts.compareCopy;
        copyButton.addEventListener("click", () => {
            void events.copy(comparison.answer).then((ok) => {
                if (!ok)
                    return;
                summary.textContent = texts.compareCopied;
                events.copied();
            });
        });
        const closeButton = document.createElement("button");
        closeButton.type = "button";
        closeButton.textContent = texts.compareClose;
        const close = () => {
            dialog.close();
            dialog.remove();
            resolve();
        };
        closeButton.addEventListener("click", close);
        dialog.addEventListener("cancel", (event) => {
            event.preventDefault();
            close();
        });
        buttons.append(copyButton, closeButton);
        dialog.append(heading, legend, summary, scroller, buttons);
        document.body.append(dialog);
        dialog.showModal();
        // Opened at the first difference, with a few equal lines above it.
        if (comparison.firstDifference >= 0) {
            const above = body.rows[Math.max(0, comparison.firstDifference - 3)];
            scroller.scrollTop = above.offsetTop - (table.tHead?.offsetHeight ?? 0);
        }
        closeButton.focus();
    });
}
