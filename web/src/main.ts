// The studio page: wires the studio core to the tutorial frame, the editor, the files and the
// browser's storage. The work lives in the core; this file passes the learner's actions to it
// and shows what it holds.

import { CheckOutcome, fill, loadCore, type Core, type Page, type Texts } from "./core";
import { ClickSound } from "./clickSound";
import { showMessage } from "./dialogs";
import { ScriptEditor } from "./editor";
import { WorkFiles } from "./files";
import { showCommandHelp } from "./help";
import { WorkStorage, type StorageProblem } from "./storage";
import { TutorialFrame } from "./tutorialFrame";
import { keepForOffline, keepFrameStyled } from "./offline";
import { onFirstTouch } from "./firstTouch";
import { PaneTabs } from "./paneTabs";
import { tapMenu } from "./tapMenu";
import { arrowInView, showArrowLine } from "./arrowInView";
import { exportGame, suggestedName } from "./exportGame";
import { MenuBar, type PageCommands } from "./menus";
import { showComparison } from "./compare";
import { GamePanel, type GamePanelTexts } from "./gamePanel";
import { Pad } from "./pad";

// Changes are kept this long after the last one, well within the three seconds promised.
const keepDelayMs = 800;
// The check waits for typing to pause.
const checkDelayMs = 120;

class Studio {
    private readonly editor: ScriptEditor;
    private readonly tutorial: TutorialFrame;
    private readonly files = new WorkFiles();
    private readonly sound = new ClickSound("click.wav");
    private readonly game: GamePanel;
    private readonly gameTexts: GamePanelTexts;
    private storage: WorkStorage | null = null;
    // The step's code went to the clipboard and has not been pasted: what the core calls a
    // clipboard holding text to paste.
    private snippetOnClipboard = false;
    private keepTimer: number | undefined;
    private checkTimer: number | undefined;
    private storageProblemShown: StorageProblem | null = null;
    private statusText = "";
    private checkStatus: string | null = null;

    constructor(private readonly core: Core, private readonly texts: Texts) {
        this.editor = new ScriptEditor(this.element("editor"), core, texts, {
            changed: (from, removed, inserted) => this.onTextChanged(from, removed, inserted),
            caretMoved: (status) => (this.element("caret").textContent = status),
            pressed: () => this.core.editorClicked(this.takeSnippetOnClipboard()),
            gutterPressed: (line, button) => this.onGutterPressed(line, button),
            pasted: () => this.core.editorClicked(true),
            helpRequested: (word) => showCommandHelp(core, texts, word),
        }, [tapMenu(core, texts, { edited: () => this.onTappedIn() }), arrowInView]);
        new PaneTabs(this.element("panes"), texts, (pane) => {
            if (pane === "script")
                requestAnimationFrame(() => showArrowLine(this.editor.view));
        });
        onFirstTouch(() => this.sound.unlock());
        const frame = this.element("tutorial") as HTMLIFrameElement;
        keepFrameStyled(frame);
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
        this.gameTexts = {
            title: texts.gameTitle,
            stop: texts.gameStop,
            close: texts.gameClose,
            running: texts.gameRunning,
            ended: texts.gameEnded,
            stopped: texts.gameStopped,
            failed: texts.gameFailed,
        };
        this.game = new GamePanel(core, this.gameTexts, { failed: (report) => this.onGameFailed(report) }, () => this.sound.unlock());
        this.element("game-place").appendChild(this.game.element);
        // On a touch screen the panel gets the direction pad and the two buttons, below the
        // game's screen: the panel is too small for them to lie over it.
        new Pad((key, down) => this.game.setKey(key, down)).attach(this.game.element, "below");
        this.wireCommands();
        this.setStatus(texts.idle);
    }

    async start(storage: Promise<WorkStorage | null>): Promise<void> {
        // The studio is shown first; the browser's storage may take longer to open, and only
        // keeping the work and the restore question need it.
        this.showWork(this.core.newDocument());
        document.body.dataset.ready = "1";
        this.storage = await storage;
        if (this.storage && this.core.isModified())
            this.keepSoon();
        if (!this.storage) {
            this.reportStorage("unavailable");
            return;
        }
        const orphan = await this.storage.orphaned();
        if (!orphan)
            return;
        const choice = await showMessage(this.texts.restoreQuestion, this.texts.windowTitle, [this.texts.yes, this.texts.no]);
        if (choice === 0) {
            const reason = this.core.openRecovery(orphan.bytes);
            if (reason) {
                // Kept work that cannot be read is offered no more; it is said once.
                await showMessage(reason, this.texts.windowTitle, [this.texts.ok]);
            } else {
                this.showWork(this.core.currentPage());
                this.setStatus(this.texts.recoveredStatus);
                // The work now belongs to this tab, and is kept under its name.
                this.keepSoon();
            }
        }
        await this.storage.forget(orphan.tab);
    }

    private element(id: string): HTMLElement {
        const found = document.getElementById(id);
        if (!found)
            throw new Error(`the page lacks #${id}`);
        return found;
    }

    private wireCommands(): void {
        const toolbar: Record<string, () => void> = {
            "new-file": () => void this.newFile(),
            "open-file": () => void this.openFile(),
            "save-file": () => void this.saveFile(false),
            "save-file-as": () => void this.saveFile(true),
            "compile-run": () => void this.compileRun(),
            "export-game": () => void this.exportGame(),
            "help-contents": () => this.showHelpPage(),
        };
        for (const [id, run] of Object.entries(toolbar))
            this.element(id).addEventListener("click", () => run());
        this.element("help-close").addEventListener("click", () => this.element("help-panel").classList.remove("shown"));
        const shownSwitch = (id: string) => ({
            run: () => {
                this.element(id).hidden = !this.element(id).hidden;
            },
            checked: () => !this.element(id).hidden,
        });
        // What the page does for each of the desktop's commands. A command missing here is one
        // the browser cannot carry out: its menu item is greyed.
        const commands: PageCommands = {
            newFile: { run: toolbar["new-file"], global: true },
            openFile: { run: toolbar["open-file"], global: true },
            saveFile: { run: toolbar["save-file"], global: true },
            saveFileAs: { run: toolbar["save-file-as"], global: true },
            undo: { run: () => this.editor.undo() },
            redo: { run: () => this.editor.redo() },
            cut: { run: () => void this.cutOrCopy(true) },
            copy: { run: () => void this.cutOrCopy(false) },
            paste: { run: () => void this.pasteFromClipboard() },
            copyStepCode: { run: () => void this.copyStepCodeAgain() },
            selectAll: { run: () => this.editor.selectAll() },
            find: { run: () => this.editor.find() },
            compileRun: { run: toolbar["compile-run"], global: true },
            makeExecutable: { run: toolbar["export-game"] },
            compareWithAnswer: { run: () => void this.compareWithAnswer() },
            toggleToolBar: shownSwitch("toolbar"),
            toggleStatusBar: shownSwitch("statusbar"),
            toggleColouring: {
                run: () => this.editor.setColouring(!this.editor.colouringShown),
                checked: () => this.editor.colouringShown,
            },
            helpContents: { run: toolbar["help-contents"] },
            about: { run: () => void showMessage(`${this.texts.aboutVersion}\n${this.texts.aboutSecondLine}`, this.texts.aboutCaption, [this.texts.aboutOk]) },
            nextPane: { run: () => this.switchPane(), global: true },
            previousPane: { run: () => this.switchPane(), global: true },
            // Taken so that the browser does not leave the studio for the page before it.
            back: { run: () => undefined, global: true },
            forward: { run: () => undefined, global: true },
        };
        new MenuBar(this.element("menubar"), this.core, commands, this.texts.notInBrowser, (prompt) => {
            if (prompt !== null)
                this.element("status").textContent = prompt;
            else
                this.element("status").textContent = this.statusText;
        });
        // The tab goes: whatever changed in the last moment is kept now.
        addEventListener("pagehide", () => this.keepNow());
    }

    // F6 and Shift+F6: from the script to the tutorial and back, as the desktop's two panes.
    private switchPane(): void {
        const frame = this.element("tutorial") as HTMLIFrameElement;
        if (this.element("editor").contains(document.activeElement))
            frame.contentWindow?.focus();
        else
            this.editor.focus();
    }

    private async cutOrCopy(cut: boolean): Promise<void> {
        const text = this.editor.selectedText();
        if (!text)
            return;
        if (!(await this.copyText(text))) {
            void showMessage(this.texts.clipboardUnavailable, this.texts.windowTitle, [this.texts.ok]);
            return;
        }
        if (cut)
            this.editor.deleteSelection();
    }

    private async pasteFromClipboard(): Promise<void> {
        let text: string;
        try {
            text = await navigator.clipboard.readText();
        } catch {
            void showMessage(this.texts.clipboardUnavailable, this.texts.windowTitle, [this.texts.ok]);
            return;
        }
        this.core.editorClicked(true);
        this.snippetOnClipboard = false;
        this.editor.paste(text);
    }

    // 編集 → この手順のコードをコピー: the page's step code once more, as its press copies it.
    private async copyStepCodeAgain(): Promise<void> {
        const code = this.core.stepCode();
        if (!code) {
            this.setStatus(this.texts.noStepCode);
            return;
        }
        if (!(await this.copyText(code))) {
            void showMessage(this.texts.clipboardUnavailable, this.texts.windowTitle, [this.texts.ok]);
            return;
        }
        this.snippetOnClipboard = true;
        this.sound.play();
        this.setStatus(this.texts.copied);
    }

    private async compareWithAnswer(): Promise<void> {
        await showComparison(this.core.compareWithAnswer(), this.texts, {
            copy: (text) => this.copyText(text),
            copied: () => {
                // The next paste at the arrow would bring the whole answer: the status bar says
                // so, and how to get the step's code back.
                this.snippetOnClipboard = false;
                this.setStatus(this.texts.answerOnClipboard);
            },
        });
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

    private takeSnippetOnClipboard(): boolean {
        const had = this.snippetOnClipboard;
        this.snippetOnClipboard = false;
        return had;
    }

    private onGutterPressed(line: number, button: number): void {
        if (button !== 0 && button !== 2)
            return;
        const hasText = this.takeSnippetOnClipboard();
        if (button !== 0) {
            this.core.editorClicked(hasText);
            return;
        }
        const range = this.core.gutterClicked(line, hasText);
        if (range)
            this.editor.select(range);
    }

    /// The core's whole work on show: its text, its page and its marks.
    private showWork(page: Page): void {
        this.editor.setText(this.core.text(), this.core.marks());
        this.tutorial.show(page);
        this.snippetOnClipboard = false;
        this.showCheck();
        this.updateTitle();
    }

    private onTappedIn(): void {
        // The step's code went in by a tap, as a paste would: a tap on the page now follows its links.
        this.snippetOnClipboard = false;
        this.core.editorClicked(true);
    }

    private onStepRecorded(): void {
        this.snippetOnClipboard = false;
        this.showCheck();
        this.updateTitle();
        this.keepSoon();
    }

    private onTextChanged(from: number, removed: number, inserted: string): void {
        if (!this.core.replaceText(from, removed, inserted)) {
            // The core refused the change (a script longer than the editor may hold): the
            // editor goes back to the core's text, which is the learner's last kept one.
            this.editor.setText(this.core.text(), this.core.marks());
        }
        clearTimeout(this.checkTimer);
        this.checkTimer = window.setTimeout(() => {
            this.core.checkScript();
            this.showCheck();
        }, checkDelayMs);
        this.updateTitle();
        this.keepSoon();
    }

    private showCheck(): void {
        const marks = this.core.marks();
        this.editor.setMarks(marks);
        // The check's word stays until the check says something else; then "レディ" again.
        const said = marks.outcome === CheckOutcome.Done ? this.texts.stepDone
            : marks.outcome === CheckOutcome.Drift ? fill(this.texts.drift, marks.driftLine + 1)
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

    private updateTitle(): void {
        const name = this.core.documentName() || this.texts.untitled;
        document.title = name + (this.core.isModified() ? "*" : "") + this.texts.titleSeparator + this.texts.windowTitle;
    }

    private keepSoon(): void {
        clearTimeout(this.keepTimer);
        this.keepTimer = window.setTimeout(() => this.keepNow(), keepDelayMs);
    }

    private keepNow(): void {
        clearTimeout(this.keepTimer);
        if (!this.storage)
            return;
        const snapshot = this.core.recoverySnapshot();
        if (!snapshot) {
            void this.storage.forget();
            return;
        }
        void this.storage.keep(snapshot, this.core.documentName()).then((problem) => {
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
        if (!this.core.isModified() || !this.core.text())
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
        this.showWork(this.core.newDocument());
        this.keepNow();
    }

    private async openFile(): Promise<void> {
        if (!(await this.askToKeepChanges()))
            return;
        const picked = await this.files.pick(this.element("open-input") as HTMLInputElement);
        if (!picked)
            return;
        const reason = this.core.open(picked.bytes, picked.name);
        if (reason) {
            void showMessage(reason, this.texts.windowTitle, [this.texts.ok]);
            return;
        }
        this.files.opened(picked.name);
        this.showWork(this.core.currentPage());
        this.setStatus(fill(this.texts.openedStatus, picked.name));
        this.keepNow();
    }

    private async saveFile(askName: boolean): Promise<boolean> {
        const bytes = this.core.saveBytes();
        const suggested = this.core.documentName() || "MorsiloStudio.mrsd";
        try {
            if (!(await this.files.save(bytes, askName, suggested)))
                return false;
        } catch (error) {
            const reason = (error as { message?: string }).message ?? String(error);
            void showMessage(fill(this.texts.fileNotSaved, suggested, reason), this.texts.windowTitle, [this.texts.ok]);
            return false;
        }
        const name = this.files.name ?? suggested;
        this.core.markSaved(name);
        this.updateTitle();
        this.setStatus(fill(this.texts.savedStatus, name));
        this.keepNow();
        return true;
    }

    private async compileRun(): Promise<void> {
        // One game at a time: the one that runs stops before the script compiles anew.
        this.game.stop();
        const game = this.compileGame();
        if (game)
            await this.game.run(game.object, game.files);
    }

    // The script compiled with the files it names, from the working folder, as a built game
    // carries them; null after a compile error, which is shown and marked.
    private compileGame(): { object: Uint8Array; files: Map<string, Uint8Array> } | null {
        const compiled = this.core.compile();
        if (!compiled.ok) {
            this.editor.markError(this.core.marks());
            void showMessage(compiled.message, compiled.title || this.texts.windowTitle, [this.texts.ok]);
            return null;
        }
        const files = new Map(this.core.packedFiles().map((file) => [file.name, file.bytes] as const));
        return { object: compiled.objectBytes, files };
    }

    // A game stopped on a runtime error: the same box and mark as a compile error.
    private onGameFailed(report: string): void {
        const box = this.core.gameFailed(report);
        this.editor.markError(this.core.marks());
        this.setStatus(box.message.split("\n")[0]);
        void showMessage(box.message, box.title || this.texts.windowTitle, [this.texts.ok]);
    }

    // 書出: compiled as 実行 compiles, then written out with the files the script names.
    private async exportGame(): Promise<void> {
        const game = this.compileGame();
        if (!game)
            return;
        const suggested = suggestedName(this.core.documentName());
        const title = suggested.replace(/\.html$/, "");
        try {
            const written = await exportGame({ title, texts: { ...this.gameTexts }, object: game.object, files: game.files }, suggested);
            if (written)
                this.setStatus(fill(this.texts.gameExported, written));
        } catch (error) {
            const reason = (error as { message?: string }).message ?? String(error);
            void showMessage(fill(this.texts.fileNotSaved, suggested, reason), this.texts.windowTitle, [this.texts.ok]);
        }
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
    // The storage opens while the module loads: neither waits for the other.
    const storage = WorkStorage.open();
    const core = await loadCore();
    const studio = new Studio(core, core.texts());
    await studio.start(storage);
    keepForOffline();
}

void main();
