#!/usr/bin/env python3
# Makes coin.png, the picture the sprites sample loads: a 32x32 gold coin with a darker rim on an opaque
# magenta background, which the sample turns transparent with a colour key. Run from this folder.
import struct
import zlib


def pixel(x, y):
    d = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5
    if d > 14:
        return (255, 0, 255, 255)          # the colour key
    if d > 11.5:
        return (170, 110, 20, 255)         # rim
    shine = 40 if (x + y) < 24 else 0
    return (min(255, 230 + shine), min(255, 180 + shine), 40, 255)


rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(32)) for y in range(32))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


with open("coin.png", "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n")
    out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 32, 8, 6, 0, 0, 0)))
    out.write(chunk(b"IDAT", zlib.compress(rows, 9)))
    out.write(chunk(b"IEND", b""))
