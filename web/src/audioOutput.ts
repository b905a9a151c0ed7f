// The page's one audio output. A browser that plays sound only after a touch (iPadOS Safari)
// opens it only inside a touch's, a click's or a key's handler, and only while a sound starts
// there: opened from one, it starts a silent one.

export class AudioOutput {
    private context: AudioContext | null = null;

    /// The output, opened on the first call and resumed when the browser suspended it; null
    /// where the browser has none.
    open(): AudioContext | null {
        try {
            if (!this.context) {
                this.context = new AudioContext();
                const silence = this.context.createBufferSource();
                silence.buffer = this.context.createBuffer(1, 1, this.context.sampleRate);
                silence.connect(this.context.destination);
                silence.start();
            }
            if (this.context.state === "suspended")
                void this.context.resume();
            return this.context;
        } catch {
            return null;
        }
    }
}
