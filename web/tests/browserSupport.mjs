// What the browser tests share: the site served as any static host serves it, and headless
// Chromium found on the PATH.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import puppeteer from "puppeteer-core";

const contentTypes = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css", ".wav": "audio/wav",
    ".png": "image/png", ".webmanifest": "application/manifest+json" };

// A plain static server: no special headers, nothing outside the folder.
export function serve(folder) {
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, "http://localhost");
        const relative = decodeURIComponent(url.pathname === "/" ? "/index.html" : url.pathname);
        const file = path.join(folder, path.normalize(relative));
        if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
            response.writeHead(404);
            response.end();
            return;
        }
        response.writeHead(200, { "Content-Type": contentTypes[path.extname(file)] ?? "application/octet-stream" });
        fs.createReadStream(file).pipe(response);
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function chromiumPath() {
    for (const name of ["chromium", "chromium-browser"]) {
        try {
            return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
        } catch {
            // try the next name
        }
    }
    throw new Error("no chromium on PATH");
}

/// Headless Chromium; sound only after a touch, click or key, as iPadOS Safari allows it.
export function launchChromium(extraArgs = []) {
    // The sandbox needs user namespaces that root does not get; as anyone else it stays on.
    const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
    return puppeteer.launch({ executablePath: chromiumPath(), headless: true,
        args: [...args, "--autoplay-policy=user-gesture-required", ...extraArgs] });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
