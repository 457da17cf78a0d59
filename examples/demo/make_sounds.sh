#!/bin/sh
# Makes the demo's sounds: a short blip (sox) and an eight-bar background tune (a Standard MIDI file
# written by the Python below). Run from this folder.
set -e
sox -n -r 22050 -c 1 -b 16 blip.wav synth 0.12 sine 880:1320 fade 0 0.12 0.08 vol 0.6
python3 - <<'PY'
import struct

def var(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)

def track(events):
    body = b''.join(var(d) + bytes(e) for d, e in events) + var(0) + b'\xff\x2f\x00'
    return b'MTrk' + struct.pack('>I', len(body)) + body

q = 480  # ticks per quarter, 100 beats per minute
tempo = [(0, b'\xff\x51\x03\x09\x27\xc0')]
chords = [(48, 52, 55), (45, 48, 52), (41, 45, 48), (43, 47, 50)] * 2
pads = [(0, [0xC0, 89])]
melody = [(0, [0xC1, 11])]
tune = [72, 76, 79, 76, 74, 72, 69, 72, 65, 69, 72, 69, 67, 71, 74, 71] * 2
for chord in chords:
    pads += [(0, [0x90, n, 70]) for n in chord]
    pads += [(q * 4 if i == 0 else 0, [0x80, n, 0]) for i, n in enumerate(chord)]
for note in tune:
    melody += [(0, [0x91, note, 90]), (q * 2, [0x81, note, 0])]
smf = b'MThd' + struct.pack('>IHHH', 6, 1, 3, q) + track(tempo) + track(pads) + track(melody)
open('theme.mid', 'wb').write(smf)
PY
