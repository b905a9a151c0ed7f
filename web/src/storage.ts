// The work kept in the browser's storage (IndexedDB): the work file's bytes of every change, a
// moment after it, so that a closed tab or a crashed browser loses nothing. Each tab keeps its
// own record under its own key and holds a lock on it while it lives, so two tabs never
// overwrite each other's work; the next visit offers the newest record that no living tab holds.

const databaseName = "morsilostudio";
const storeName = "recovery";
const lockPrefix = "morsilostudio-tab-";

export interface KeptWork {
    tab: string;
    bytes: Uint8Array;
    fileName: string;
    keptAt: number;
}

export type StorageProblem = "full" | "unavailable";

function request<T>(r: IDBRequest<T>): Promise<T> {
    return new Promise((resolve, reject) => {
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
    });
}

function done(transaction: IDBTransaction): Promise<void> {
    return new Promise((resolve, reject) => {
        transaction.oncomplete = () => resolve();
        transaction.onerror = () => reject(transaction.error);
        transaction.onabort = () => reject(transaction.error ?? new DOMException("aborted", "AbortError"));
    });
}

function problemOf(error: unknown): StorageProblem {
    const name = (error as { name?: string } | null)?.name ?? "";
    return name === "QuotaExceededError" ? "full" : "unavailable";
}

export class WorkStorage {
    private database: IDBDatabase | null = null;
    readonly tab: string;

    private constructor(tab: string) {
        this.tab = tab;
    }

    /// Opens the storage and takes this tab's lock; null when the browser keeps nothing.
    static async open(): Promise<WorkStorage | null> {
        const storage = new WorkStorage(`${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`);
        try {
            const opening = indexedDB.open(databaseName, 1);
            opening.onupgradeneeded = () => opening.result.createObjectStore(storeName, { keyPath: "tab" });
            storage.database = await request(opening);
        } catch {
            return null;
        }
        // Held until the tab goes; the lock manager lets it go even when the tab crashes.
        if (navigator.locks) {
            await new Promise<void>((taken) => {
                void navigator.locks.request(lockPrefix + storage.tab, () => {
                    taken();
                    return new Promise<void>(() => {});
                });
            });
        }
        return storage;
    }

    /// The newest work that no open tab holds, if any.
    async orphaned(): Promise<KeptWork | null> {
        const db = this.database;
        if (!db)
            return null;
        const all = (await request(db.transaction(storeName).objectStore(storeName).getAll())) as KeptWork[];
        const held = new Set<string>();
        if (navigator.locks) {
            const snapshot = await navigator.locks.query();
            for (const lock of [...(snapshot.held ?? []), ...(snapshot.pending ?? [])]) {
                if (lock.name?.startsWith(lockPrefix))
                    held.add(lock.name.slice(lockPrefix.length));
            }
        }
        const free = all.filter((work) => work.tab !== this.tab && !held.has(work.tab));
        free.sort((a, b) => b.keptAt - a.keptAt);
        return free[0] ?? null;
    }

    /// Keeps this tab's work; a problem when the browser refused, with what was kept before
    /// left as it was.
    async keep(bytes: Uint8Array, fileName: string): Promise<StorageProblem | null> {
        const db = this.database;
        if (!db)
            return "unavailable";
        try {
            const transaction = db.transaction(storeName, "readwrite");
            const work: KeptWork = { tab: this.tab, bytes, fileName, keptAt: Date.now() };
            transaction.objectStore(storeName).put(work);
            await done(transaction);
            return null;
        } catch (error) {
            return problemOf(error);
        }
    }

    /// Forgets a record: this tab's after a save, or another's once it was restored or declined.
    async forget(tab: string = this.tab): Promise<void> {
        const db = this.database;
        if (!db)
            return;
        try {
            const transaction = db.transaction(storeName, "readwrite");
            transaction.objectStore(storeName).delete(tab);
            await done(transaction);
        } catch {
            // A record that cannot be removed is offered again next time; nothing is lost.
        }
    }
}
