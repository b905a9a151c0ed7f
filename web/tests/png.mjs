// Reading the pictures the native runtime writes, for the tests that compare with them.
import assert from "node:assert/strict";
import zlib from "node:zlib";

// A PNG as our runtime's --screenshot writes it (8-bit RGB, no interlace), as RGBA bytes; the
// five row filters are undone so that any writer's file reads.
export function readPng(bytes) {
    let at = 8;
    let width = 0;
    let height = 0;
    const packed = [];
    while (at < bytes.length) {
        const length = bytes.readUInt32BE(at);
        const type = bytes.toString("latin1", at + 4, at + 8);
        const data = bytes.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = data.readUInt32BE(0);
            height = data.readUInt32BE(4);
            assert.equal(data[8], 8, "8 bits a channel");
            assert.equal(data[9], 2, "RGB");
        } else if (type === "IDAT") {
            packed.push(data);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(packed));
    const stride = width * 3;
    const rows = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        for (let i = 0; i < stride; ++i) {
            const value = raw[y * (stride + 1) + 1 + i];
            const left = i >= 3 ? rows[y * stride + i - 3] : 0;
            const up = y > 0 ? rows[(y - 1) * stride + i] : 0;
            const upLeft = y > 0 && i >= 3 ? rows[(y - 1) * stride + i - 3] : 0;
            const p = left + up - upLeft;
            const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
            const paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
            const predicted = [0, left, up, (left + up) >> 1, paeth][filter];
            rows[y * stride + i] = (value + predicted) & 255;
        }
    }
    const rgba = Buffer.alloc(width * height * 4);
    for (let i = 0; i < width * height; ++i) {
        rows.copy(rgba, i * 4, i * 3, i * 3 + 3);
        rgba[i * 4 + 3] = 255;
    }
    return { width, height, rgba };
}
