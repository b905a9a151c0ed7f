// The short click the desktop plays when a click on the page copies the step's code, through
// Web Audio. Loaded on the first touch, click or key: the first page need not wait for the
// audio output, and a browser that allows sound only after a touch gets it there.

export class ClickSound {
    private context: AudioContext | null = null;
    private buffer: Promise<AudioBuffer | null> | null = null;

    constructor(private readonly url: string) {}

    /// Opens the audio output. A browser that plays sound only after a touch (iPadOS Safari)
    /// opens it only inside a touch's or a key's handler, and only while a sound starts there:
    /// called from one, it starts a silent one.
    unlock(): AudioContext | null {
        try {
            if (!this.context) {
                this.context = new AudioContext();
                const silence = this.context.createBufferSource();
                silence.buffer = this.context.createBuffer(1, 1, this.context.sampleRate);
                silence.connect(this.context.destination);
                silence.start();
                const context = this.context;
                this.buffer = fetch(this.url)
                    .then((response) => response.arrayBuffer())
                    .then((data) => context.decodeAudioData(data))
                    .catch(() => null);
            }
            if (this.context.state === "suspended")
                void this.context.resume();
            return this.context;
        } catch {
            return null;
        }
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
