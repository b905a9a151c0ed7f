// mmload/mmplay/mmstop of the game in the panel, through Web Audio. The module keeps the
// buffers' numbers and checks (the desktop's messages); this only decodes and plays. A sound
// played before its decoding is done starts once it is.

export const enum SoundMode {
    Once = 0,
    Loop = 1,
    Restart = 2,
}

interface Slot {
    mode: SoundMode;
    decoded: Promise<AudioBuffer | null>;
    playing: AudioBufferSourceNode | null;
    // Played or stopped while still decoding: what it is to do once decoded.
    wanted: boolean;
}

export class GameSound {
    private readonly slots = new Map<number, Slot>();

    constructor(private readonly audio: () => AudioContext | null) {}

    load(buffer: number, bytes: Uint8Array, mode: SoundMode): void {
        this.unload(buffer);
        const context = this.audio();
        const copy = bytes.slice().buffer;
        const decoded = context ? context.decodeAudioData(copy).catch(() => null) : Promise.resolve(null);
        this.slots.set(buffer, { mode, decoded, playing: null, wanted: false });
    }

    play(buffer: number): void {
        const slot = this.slots.get(buffer);
        if (!slot)
            return;
        // Once and Loop let a sound that plays go on; Restart starts it over.
        if (slot.playing && slot.mode !== SoundMode.Restart)
            return;
        slot.wanted = true;
        void slot.decoded.then((decoded) => {
            if (!decoded || !slot.wanted || this.slots.get(buffer) !== slot)
                return;
            const context = this.audio();
            if (!context)
                return;
            this.silence(slot);
            const source = context.createBufferSource();
            source.buffer = decoded;
            source.loop = slot.mode === SoundMode.Loop;
            source.connect(context.destination);
            source.onended = () => {
                if (slot.playing === source)
                    slot.playing = null;
            };
            slot.playing = source;
            slot.wanted = false;
            source.start();
        });
    }

    stop(buffer: number): void {
        const slot = this.slots.get(buffer);
        if (!slot)
            return;
        slot.wanted = false;
        this.silence(slot);
    }

    unload(buffer: number): void {
        this.stop(buffer);
        this.slots.delete(buffer);
    }

    /// The game is over: every sound stops and goes.
    clear(): void {
        for (const buffer of [...this.slots.keys()])
            this.unload(buffer);
    }

    /// True while a buffer's sound plays (for tests and the panel).
    isPlaying(buffer: number): boolean {
        return this.slots.get(buffer)?.playing != null;
    }

    private silence(slot: Slot): void {
        const source = slot.playing;
        slot.playing = null;
        if (source) {
            try {
                source.stop();
            } catch {
                // Already ended.
            }
        }
    }
}
