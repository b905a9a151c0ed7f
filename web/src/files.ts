// 保存 and 開く with the browser's files: the File System Access API where the browser has it
// (a save then writes the same file again), a download and a file input elsewhere.

interface SaveHandle {
    name: string;
    createWritable(): Promise<{ write(data: Uint8Array): Promise<void>; close(): Promise<void> }>;
}
interface PickerWindow {
    showSaveFilePicker?: (options: unknown) => Promise<SaveHandle>;
}

const workFileType = {
    description: "MorsiloStudio Files (*.mrsd)",
    accept: { "application/octet-stream": [".mrsd"] },
};

export interface PickedFile {
    name: string;
    bytes: Uint8Array;
}

export class WorkFiles {
    private handle: SaveHandle | null = null;
    name: string | null = null;

    /// Forgets the file of the last save or open (a new work).
    forget(): void {
        this.handle = null;
        this.name = null;
    }

    /// Writes the bytes; false when the learner cancelled. Throws when the browser refused.
    async save(bytes: Uint8Array, askName: boolean, suggested: string): Promise<boolean> {
        const picker = (window as unknown as PickerWindow).showSaveFilePicker;
        if (picker) {
            if (askName || !this.handle) {
                try {
                    this.handle = await picker({ suggestedName: suggested, types: [workFileType] });
                } catch (error) {
                    if ((error as { name?: string }).name === "AbortError")
                        return false;
                    throw error;
                }
            }
            const writable = await this.handle.createWritable();
            await writable.write(bytes);
            await writable.close();
            this.name = this.handle.name;
            return true;
        }
        // A download: the browser puts it in its download folder.
        const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: "application/octet-stream" }));
        const link = document.createElement("a");
        link.href = url;
        link.download = this.name ?? suggested;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 10000);
        this.name = link.download;
        return true;
    }

    /// Lets the learner pick a work file; null when cancelled.
    pick(input: HTMLInputElement): Promise<PickedFile | null> {
        return new Promise((resolve) => {
            input.value = "";
            const onChange = async () => {
                input.removeEventListener("change", onChange);
                const file = input.files?.[0];
                if (!file) {
                    resolve(null);
                    return;
                }
                try {
                    resolve({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
                } catch {
                    resolve({ name: file.name, bytes: new Uint8Array() });
                }
            };
            input.addEventListener("change", onChange);
            input.addEventListener("cancel", () => resolve(null), { once: true });
            input.click();
        });
    }

    /// The file opened becomes the one a save writes (a download keeps its name).
    opened(name: string): void {
        this.handle = null;
        this.name = name;
    }
}
