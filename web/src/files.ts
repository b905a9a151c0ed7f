// 保存 and 開く with the browser's files: the File System Access API where the browser has it
// (a save then writes the same file again), a download and a file input elsewhere.

interface SaveHandle {
    name: string;
    createWritable(): Promise<{ write(data: Uint8Array): Promise<void>; close(): Promise<void> }>;
}
interface PickerWindow {
    showSaveFilePicker?: (options: unknown) => Promise<SaveHandle>;
}

/// A kind of file the picker offers: its description and its MIME type with its endings.
export interface FileType {
    description: string;
    accept: Record<string, string[]>;
}

const workFileType: FileType = {
    description: "MorsiloStudio Files (*.mrsd)",
    accept: { "application/octet-stream": [".mrsd"] },
};

function savePicker(): ((options: unknown) => Promise<SaveHandle>) | undefined {
    return (window as unknown as PickerWindow).showSaveFilePicker;
}

/// Lets the learner name the file; null when cancelled.
async function pickSaveHandle(suggested: string, type: FileType): Promise<SaveHandle | null> {
    const picker = savePicker();
    if (!picker)
        return null;
    try {
        return await picker({ suggestedName: suggested, types: [type] });
    } catch (error) {
        if ((error as { name?: string }).name === "AbortError")
            return null;
        throw error;
    }
}

async function writeTo(handle: SaveHandle, bytes: Uint8Array): Promise<void> {
    const writable = await handle.createWritable();
    await writable.write(bytes);
    await writable.close();
}

/// A download: the browser puts it in its download folder under the name.
function download(bytes: Uint8Array, name: string, mime: string): void {
    const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: mime }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
}

/// Writes a new file once (書出): the picker where the browser has one, a download elsewhere.
/// The name written, or null when the learner cancelled. Throws when the browser refused.
export async function saveNewFile(bytes: Uint8Array, suggested: string, type: FileType): Promise<string | null> {
    if (!savePicker()) {
        download(bytes, suggested, Object.keys(type.accept)[0]);
        return suggested;
    }
    const handle = await pickSaveHandle(suggested, type);
    if (!handle)
        return null;
    await writeTo(handle, bytes);
    return handle.name;
}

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
        if (savePicker()) {
            if (askName || !this.handle) {
                const handle = await pickSaveHandle(suggested, workFileType);
                if (!handle)
                    return false;
                this.handle = handle;
            }
            await writeTo(this.handle, bytes);
            this.name = this.handle.name;
            return true;
        }
        this.name = this.name ?? suggested;
        download(bytes, this.name, "application/octet-stream");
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
