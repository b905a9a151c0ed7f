// The studio page: wires the core to the tutorial frame, the editor, the files and the
// browser's storage. State lives in the core; this file only passes things along.

import { CheckOutcome, fill, loadCore, type Core, type Texts } from "./core";
import { ClickSound } from "./clickSound";
import { showMessage } from "./dialogs";
import { ScriptEditor } from "./editor";
import { WorkFiles } from "./files";
import { WorkStorage, type StorageProblem } from "./storage";
import { TutorialFrame } from "./tutorialFrame";
import { showCommandHelp } from "./help";

// Changes are kept this long after the last one, well within the three seconds promised.
const keepDelayMs = 800;

class Studio {
    private readonly editor: ScriptEditor;
    private readonly tutorial: TutorialFrame;
    private readonly files = new WorkFiles();
    private readonly sound = new ClickSound("click.wav");
    private storage: WorkStorage | null = null;
    private changed = false;
    private snippetOnClipboard = false;
    private keepTimer: number | undefined;
    private checkTimer: number | undefined;
    private storageProblemShown: StorageProblem | null = null;
    private statusText = "";
    private checkStatus: string | null = null;

    constructor(private readonly core: Core, private readonly texts: Texts) {
        this.editor = new ScriptEditor(this.element("editor"), core, texts, {
            changed: (text) => this.onTextChanged(text),
            caretMoved: (status) => (this.element("caret").textContent = status),
            cameOver: () => this.onCameOver(),
            helpRequested: (word) => showCommandHelp(core, texts, word),
        });
        const frame = this.element("tutorial") as HTMLIFrameElement;
        this.tutorial = new TutorialFrame(frame, core, new URL("pages/", location.href).href, {
            stepRecorded: () => this.onStepRecorded(),
            copied: () => {
                this.snippetOnClipboard = true;
                this.sound.play();
                this.setStatus(texts.copied);
            },
            pageNotWritten: (name) => void showMessage(texts.pageNotWritten + name, texts.windowTitle, [texts.ok]),
            clipboardRefused: () => void showMessage(texts.clipboardUnavailable, texts.windowTitle, [texts.ok]),
            scriptFocusRequested: () => this.editor.focus(),
        }, (text) => this.copyText(text));
        this.wireCommands();
        this.setStatus(texts.idle);
        this.updateTitle();
    }

    async start(): Promise<void> {
        this.storage = await WorkStorage.open();
        this.tutorial.show(this.core.restart());
        this.onStepRecorded();
        document.body.dataset.ready = "1";
        if (!this.storage) {
            this.reportStorage("unavailable");
            return;
        }
        const orphan = await this.storage.orphaned();
        if (orphan) {
            const choice = await showMessage(this.texts.restoreQuestion, this.texts.windowTitle, [this.texts.yes, this.texts.no]);
            if (choice === 0 && this.openBytes(orphan.bytes, orphan.fileName, true)) {
                this.setStatus(this.texts.recoveredStatus);
                // The work now belongs to this tab, and is kept under its name.
                this.changed = true;
                this.updateTitle();
                this.keepSoon();
            }
            if (choice !== 0 || this.changed)
                await this.storage.forget(orphan.tab);
        }
    }

    private element(id: string): HTMLElement {
        const found = document.getElementById(id);
        if (!found)
            throw new Error(`the page lacks #${id}`);
        return found;
    }

    private wireCommands(): void {
        const commands: Record<string, () => void> = {
            "new-file": () => void this.newFile(),
            "open-file": () => void this.openFile(),
            "save-file": () => void this.saveFile(false),
            "save-file-as": () => void this.saveFile(true),
            "compile-run": () => this.compileRun(),
            "help-contents": () => this.showHelpPage(),
        };
        for (const [id, run] of Object.entries(commands))
            this.element(id).addEventListener("click", () => run());
        this.element("help-close").addEventListener("click", () => this.element("help-panel").classList.remove("shown"));
        document.addEventListener("keydown", (event) => {
            const key = event.key.toLowerCase();
            const run = event.key === "F5" ? commands["compile-run"]
                : event.ctrlKey && event.shiftKey && key === "s" ? commands["save-file-as"]
                : event.ctrlKey && key === "s" ? commands["save-file"]
                : event.ctrlKey && key === "o" ? commands["open-file"]
                : null;
            if (run) {
                event.preventDefault();
                run();
            }
        });
        // The tab goes: whatever changed in the last moment is kept now.
        addEventListener("pagehide", () => this.keepNow());
    }

    private async copyText(text: string): Promise<boolean> {
        try {
            await navigator.clipboard.writeText(text);
            return true;
        } catch {
            // Without the asynchronous clipboard, the older command still copies a selection.
            const area = document.createElement("textarea");
            area.value = text;
            document.body.appendChild(area);
            area.select();
            const ok = document.execCommand("copy");
            area.remove();
            return ok;
        }
    }

    private onCameOver(): void {
        // The code is on the clipboard: a click on the page now follows its links.
        if (this.snippetOnClipboard) {
            this.snippetOnClipboard = false;
            this.core.notePasted();
        }
    }

    private onStepRecorded(): void {
        this.snippetOnClipboard = false;
        this.editor.setArrows(this.core.stepArrows());
        this.runCheck();
        if (this.core.stepCount() > 1)
            this.markChanged();
    }

    private onTextChanged(_text: string): void {
        clearTimeout(this.checkTimer);
        this.checkTimer = window.setTimeout(() => this.runCheck(), 120);
        this.markChanged();
    }

    private runCheck(): void {
        const check = this.core.check(this.editor.text());
        this.editor.setMarks({ outcome: check.outcome, driftLine: check.line });
        // The check's word stays until the check says something else; then "レディ" again.
        const said = check.outcome === CheckOutcome.Done ? this.texts.stepDone
            : check.outcome === CheckOutcome.Drift ? fill(this.texts.drift, check.line + 1)
            : null;
        if (said) {
            this.setStatus(said);
            this.checkStatus = said;
        } else if (this.checkStatus !== null && this.statusText === this.checkStatus) {
            this.setStatus(this.texts.idle);
            this.checkStatus = null;
        }
    }

    private setStatus(text: string): void {
        this.statusText = text;
        this.element("status").textContent = text;
    }

    private markChanged(): void {
        if (!this.changed) {
            this.changed = true;
            this.updateTitle();
        }
        this.keepSoon();
    }

    private updateTitle(): void {
        const name = this.files.name ?? this.texts.untitled;
        document.title = name + (this.changed ? "*" : "") + this.texts.titleSeparator + this.texts.windowTitle;
    }

    private keepSoon(): void {
        clearTimeout(this.keepTimer);
        this.keepTimer = window.setTimeout(() => this.keepNow(), keepDelayMs);
    }

    private keepNow(): void {
        clearTimeout(this.keepTimer);
        if (!this.storage || !this.changed)
            return;
        const bytes = this.core.save(this.editor.text());
        void this.storage.keep(bytes, this.files.name ?? "").then((problem) => {
            if (problem)
                this.reportStorage(problem);
        });
    }

    private reportStorage(problem: StorageProblem): void {
        // Said once a visit: the learner can go on and save to a file.
        if (this.storageProblemShown === problem)
            return;
        this.storageProblemShown = problem;
        void showMessage(problem === "full" ? this.texts.storageFull : this.texts.storageUnavailable, this.texts.windowTitle, [this.texts.ok]);
    }

    private async askToKeepChanges(): Promise<boolean> {
        if (!this.changed)
            return true;
        // 保存 / 破棄 / キャンセル, as the desktop asks.
        const choice = await showMessage(this.texts.saveQuestion, this.texts.windowTitle, ["保存", "破棄", "キャンセル"]);
        if (choice === 2)
            return false;
        if (choice === 0)
            return this.saveFile(false);
        return true;
    }

    private async newFile(): Promise<void> {
        if (!(await this.askToKeepChanges()))
            return;
        this.files.forget();
        this.editor.setText("");
        this.tutorial.show(this.core.restart());
        this.onStepRecorded();
        this.changed = false;
        this.updateTitle();
        await this.storage?.forget();
    }

    private async openFile(): Promise<void> {
        if (!(await this.askToKeepChanges()))
            return;
        const picked = await this.files.pick(this.element("open-input") as HTMLInputElement);
        if (!picked)
            return;
        if (this.openBytes(picked.bytes, picked.name, false)) {
            this.files.opened(picked.name);
            this.changed = false;
            this.updateTitle();
            this.setStatus(fill(this.texts.openedStatus, picked.name));
            await this.storage?.forget();
        }
    }

    private openBytes(bytes: Uint8Array, name: string, recovered: boolean): boolean {
        const opening = this.core.open(bytes, name || this.texts.untitled);
        if (!opening.ok) {
            void showMessage(opening.message, this.texts.windowTitle, [this.texts.ok]);
            return false;
        }
        if (recovered && name)
            this.files.opened(name);
        this.editor.setText(opening.script);
        this.tutorial.show(opening.page);
        this.snippetOnClipboard = false;
        this.editor.setArrows(this.core.stepArrows());
        this.runCheck();
        return true;
    }

    private async saveFile(askName: boolean): Promise<boolean> {
        const bytes = this.core.save(this.editor.text());
        const suggested = this.files.name ?? "MorsiloStudio.mrsd";
        try {
            if (!(await this.files.save(bytes, askName, suggested)))
                return false;
        } catch (error) {
            const reason = (error as { message?: string }).message ?? String(error);
            void showMessage(fill(this.texts.fileNotSaved, suggested, reason), this.texts.windowTitle, [this.texts.ok]);
            return false;
        }
        this.changed = false;
        this.updateTitle();
        this.setStatus(fill(this.texts.savedStatus, this.files.name ?? suggested));
        await this.storage?.forget();
        return true;
    }

    private compileRun(): void {
        const compiled = this.core.compile(this.editor.text());
        if (!compiled.ok) {
            if (compiled.errorLine >= 0)
                this.editor.markError(compiled.errorLine);
            void showMessage(compiled.message, compiled.title || this.texts.windowTitle, [this.texts.ok]);
            return;
        }
        this.setStatus(this.texts.compiledNoRun);
    }

    private showHelpPage(): void {
        const panel = this.element("help-panel");
        const frame = this.element("help-frame") as HTMLIFrameElement;
        if (!frame.src)
            frame.src = "MorsiloStudio.html";
        panel.classList.add("shown");
    }
}

async function main(): Promise<void> {
    const core = await loadCore();
    const studio = new Studio(core, core.texts());
    await studio.start();
}

void main();
