// The page's message boxes: a title, a text and buttons, over everything else, like the
// desktop's. Each resolves with the button chosen.

export function showMessage(text: string, title: string, buttons: string[]): Promise<number> {
    return new Promise((resolve) => {
        const dialog = document.createElement("dialog");
        dialog.className = "message-box";
        const heading = document.createElement("h2");
        heading.textContent = title;
        const body = document.createElement("p");
        body.className = "message-text";
        body.textContent = text;
        const row = document.createElement("div");
        row.className = "buttons";
        buttons.forEach((label, index) => {
            const button = document.createElement("button");
            button.type = "button";
            button.textContent = label;
            button.addEventListener("click", () => {
                dialog.close();
                dialog.remove();
                resolve(index);
            });
            row.appendChild(button);
        });
        dialog.addEventListener("cancel", (event) => {
            event.preventDefault();
            if (buttons.length === 1) {
                dialog.close();
                dialog.remove();
                resolve(0);
            }
        });
        dialog.append(heading, body, row);
        document.body.appendChild(dialog);
        dialog.showModal();
        (row.firstElementChild as HTMLButtonElement | null)?.focus();
    });
}
