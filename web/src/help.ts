// F1: the help of the name at the caret, from the core's help table, in a small box.

import { fill, type Core, type Texts } from "./core";
import { showMessage } from "./dialogs";

// The word kinds as the core numbers them.
const kindTexts = ["", "helpKindKeyword", "helpKindCommand", "helpKindFunction", "helpKindSystemVariable", "helpKindCommand3D"];
const notYetAvailable = 6;

export function showCommandHelp(core: Core, texts: Texts, word: string): void {
    let text: string;
    if (!word) {
        text = texts.helpNoWord;
    } else {
        const entry = core.commandHelp(word);
        const kind = core.classifyWord(word);
        if (entry) {
            text = `${entry.name}\n${entry.usage}\n\n${entry.summary}\n\n${texts.helpParameters}\n${entry.parameters || texts.helpNoParameters}`;
        } else if (kind === notYetAvailable) {
            text = fill(texts.helpNotYetAvailable, word);
        } else if (kind > 0 && kind < kindTexts.length) {
            text = fill(texts.helpNotWritten, word, texts[kindTexts[kind]]);
        } else {
            text = fill(texts.helpUnknownName, word);
        }
    }
    void showMessage(text, texts.helpWindowTitle, [texts.helpClose]);
}
