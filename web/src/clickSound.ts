// The short click the desktop plays when a click on the page copies the step's code, through
// Web Audio. Loaded on the first touch, click or key: the first page need not wait for the
// audio output, and a browser that allows sound only after a touch gets it there.

import { AudioOutput } from "./audioOutput";

export class ClickSound {
    private readonly output = new AudioOutput();
    private buffer: Promise<AudioBuffer | null> | null = null;

    constructor(private readonly url: string) {}

    /// Opens the audio output (see AudioOutput: called from a touch's or a key's handler on a
    /// browser that needs one) and, the first time, loads the click.
    unlock(): AudioContext | null {
        const context = this.output.open();
        if (context && !this.buffer)
            this.buffer = fetch(this.url)
                .then((response) => response.arrayBuffer())
                .then((data) => context.decodeAudioData(data))
                .catch(() => null);
        return context;
    }

    play(): void {
        try {
            const context = this.unlock();
            if (!context || !this.buffer)
                return;
            void this.buffer.then((buffer) => {
                if (!buffer)
                    return;
                const source = context.createBufferSource();
                source.buffer = buffer;
                source.connect(context.destination);
                source.start();
            });
        } catch {
            // Without an audio output the click stays silent, as on the desktop.
        }
    }
}
