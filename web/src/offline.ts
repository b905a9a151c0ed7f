// Keeps the studio for visits without a network: the service worker (sw.js, written by the
// build with the site's file list) caches every file of the site on the first visit.

export function keepForOffline(): void {
    if (!("serviceWorker" in navigator))
        return;
    // Registered after the studio is up, so that the first visit's downloads come first.
    void navigator.serviceWorker.register("sw.js").catch(() => {
        // Without a worker (a file: address, a browser that refuses) the studio works online only.
    });
}

// The tutorial frame shows the core's page from a Blob, and a Blob's document is no client of
// the service worker: without a network its style sheet does not load. The studio's own page
// is a client, so it fetches the sheet (from the cache) and hands it to the frame's page.
export function keepFrameStyled(frame: HTMLIFrameElement): void {
    frame.addEventListener("load", () => {
        const page = frame.contentDocument;
        if (!page)
            return;
        for (const link of page.querySelectorAll<HTMLLinkElement>("link[rel~=stylesheet]")) {
            if (sheetLoaded(link))
                continue;
            const href = link.href;
            void fetch(href).then((response) => (response.ok ? response.text() : Promise.reject(new Error(href))))
                .then((text) => {
                    const style = page.createElement("style");
                    style.textContent = text;
                    link.replaceWith(style);
                })
                .catch(() => {
                    // Not in the cache either: the page shows unstyled, still whole.
                });
        }
    });
}

function sheetLoaded(link: HTMLLinkElement): boolean {
    try {
        return (link.sheet?.cssRules.length ?? 0) > 0;
    } catch {
        return false;
    }
}
