// The desktop's menu bar in the page: its menus, items, separators, key texts and prompts come
// from the core's command and menu tables. The page says what each command does; an item the
// browser cannot carry out is greyed, with the reason as its tip.

import type { Command, Core, MenuRow } from "./core";

export interface PageCommand {
    run(): void;
    /// Whether the item is ticked (for the 表示 menu's switches).
    checked?: () => boolean;
    /// The key runs the command wherever the focus is; otherwise only the editor's keymap (or
    /// the browser) answers it.
    global?: boolean;
}

export type PageCommands = Record<string, PageCommand | undefined>;

// "開く(&O)..." as the desktop's menu shows it: the mnemonic letter in brackets, underlined.
function labelNode(text: string): DocumentFragment {
    const fragment = document.createDocumentFragment();
    const at = text.indexOf("&");
    if (at < 0 || at + 1 >= text.length) {
        fragment.append(text);
        return fragment;
    }
    const letter = document.createElement("u");
    letter.textContent = text[at + 1];
    fragment.append(text.slice(0, at), letter, text.slice(at + 2));
    return fragment;
}

const plain = (text: string) => text.replace(/&(.)/g, "$1");

/// A key of the table ("Ctrl+Shift+S") as a test of a key event.
export function keyMatcher(key: string): (event: KeyboardEvent) => boolean {
    const parts = key.split("+");
    const name = parts.pop() ?? "";
    const ctrl = parts.includes("Ctrl");
    const shift = parts.includes("Shift");
    const alt = parts.includes("Alt");
    const keyNames: Record<string, string> = { Del: "Delete", Ins: "Insert", Left: "ArrowLeft", Right: "ArrowRight" };
    const wanted = (keyNames[name] ?? name).toLowerCase();
    return (event) => event.ctrlKey === ctrl && event.shiftKey === shift && event.altKey === alt && !event.metaKey
        && event.key.toLowerCase() === wanted;
}

export class MenuBar {
    private openMenu: HTMLElement | null = null;
    private readonly commandsByName = new Map<string, Command>();

    constructor(private readonly bar: HTMLElement, core: Core, private readonly commands: PageCommands,
        private readonly notInBrowser: string, private readonly showPrompt: (text: string | null) => void) {
        for (const command of core.commands())
            this.commandsByName.set(command.name, command);
        this.build(core.menus());
        document.addEventListener("mousedown", (event) => {
            if (this.openMenu && !this.bar.contains(event.target as Node))
                this.close();
        });
        document.addEventListener("keydown", (event) => this.onKey(event), true);
    }

    private build(rows: MenuRow[]): void {
        const menus = new Map<string, HTMLElement>();
        for (const row of rows) {
            let list = menus.get(row.menu);
            if (!list) {
                const menu = document.createElement("div");
                menu.className = "menu";
                const title = document.createElement("button");
                title.type = "button";
                title.className = "menu-title";
                title.append(labelNode(row.menu));
                title.dataset.menu = plain(row.menu);
                list = document.createElement("div");
                list.className = "menu-items";
                list.setAttribute("role", "menu");
                const items = list;
                title.addEventListener("mousedown", (event) => {
                    event.preventDefault();
                    if (this.openMenu === items)
                        this.close();
                    else
                        this.open(items);
                });
                title.addEventListener("mouseenter", () => {
                    if (this.openMenu && this.openMenu !== items)
                        this.open(items);
                });
                menu.append(title, list);
                this.bar.append(menu);
                menus.set(row.menu, list);
            }
            list.append(row.command ? this.item(row.command) : Object.assign(document.createElement("hr"), { className: "menu-separator" }));
        }
    }

    private item(name: string): HTMLElement {
        const command = this.commandsByName.get(name);
        const action = this.commands[name];
        const item = document.createElement("button");
        item.type = "button";
        item.className = "menu-item";
        item.dataset.command = name;
        item.setAttribute("role", "menuitem");
        const check = document.createElement("span");
        check.className = "menu-check";
        const label = document.createElement("span");
        label.className = "menu-label";
        label.append(labelNode(command?.label ?? name));
        const keys = document.createElement("span");
        keys.className = "menu-keys";
        keys.append(labelNode(command?.keyText ?? ""));
        item.append(check, label, keys);
        const [status, tip] = (command?.prompt ?? "").split("\n");
        if (action) {
            item.title = tip ?? "";
            item.addEventListener("click", () => {
                this.close();
                action.run();
            });
        } else {
            item.disabled = true;
            item.title = this.notInBrowser;
        }
        item.addEventListener("mouseenter", () => this.showPrompt(action ? status ?? null : this.notInBrowser));
        item.addEventListener("mouseleave", () => this.showPrompt(null));
        return item;
    }

    private open(list: HTMLElement): void {
        this.close();
        // The switches show how they stand now.
        for (const item of list.querySelectorAll<HTMLElement>(".menu-item")) {
            const checked = this.commands[item.dataset.command ?? ""]?.checked;
            item.classList.toggle("checked", checked ? checked() : false);
        }
        list.classList.add("shown");
        list.parentElement?.classList.add("open");
        this.openMenu = list;
    }

    private close(): void {
        if (!this.openMenu)
            return;
        this.openMenu.classList.remove("shown");
        this.openMenu.parentElement?.classList.remove("open");
        this.openMenu = null;
        this.showPrompt(null);
    }

    // The window's own keys of the table; the editor's keys (undo, copy, find, ...) stay with
    // the editor, which answers them where the caret is.
    private onKey(event: KeyboardEvent): void {
        if (event.key === "Escape" && this.openMenu) {
            this.close();
            return;
        }
        for (const command of this.commandsByName.values()) {
            const action = this.commands[command.name];
            if (!action?.global)
                continue;
            if (command.keys.some((key) => keyMatcher(key)(event))) {
                event.preventDefault();
                event.stopPropagation();
                action.run();
                return;
            }
        }
    }
}
