// The short click the desktop plays when a click on the page copies the step's code, through
// Web Audio. Loaded on the first click: the first page need not wait for the audio output.

export class ClickSound {
    private context: AudioContext | null = null;
    private buffer: Promise<AudioBuffer | null> | null = null;

    constructor(private readonly url: string) {}

    play(): void {
        try {
            if (!this.context)
                this.context = new AudioContext();
            const context = this.context;
            if (!this.buffer) {
                this.buffer = fetch(this.url)
                    .then((response) => response.arrayBuffer())
                    .then((data) => context.decodeAudioData(data))
                    .catch(() => null);
            }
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
