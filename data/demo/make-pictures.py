#!/usr/bin/env python3
"""Draws the small pictures the demo account set attaches to two goods and three asset cards (PNG, 160 x 120,
flat colours), written into pictures/ beside this script. The build copies them into the program's Data folder
(Data/DemoImage), which the demo's attachment rows name by relative paths. Run it again after changing a
picture; the PNG files are committed.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'pictures')
W, H = 160, 120


def hexrgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


class Canvas:
    def __init__(self, bg):
        self.px = [[hexrgb(bg)] * W for _ in range(H)]

    def rect(self, x, y, w, h, colour):
        c = hexrgb(colour)
        for j in range(max(0, y), min(H, y + h)):
            row = self.px[j] = list(self.px[j])
            for i in range(max(0, x), min(W, x + w)):
                row[i] = c

    def circle(self, cx, cy, r, colour):
        c = hexrgb(colour)
        for j in range(max(0, cy - r), min(H, cy + r + 1)):
            row = self.px[j] = list(self.px[j])
            for i in range(max(0, cx - r), min(W, cx + r + 1)):
                if (i - cx) ** 2 + (j - cy) ** 2 <= r * r:
                    row[i] = c

    def png(self, path):
        raw = b''.join(b'\x00' + bytes(v for p in row for v in p) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

        data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
        with open(path, 'wb') as fh:
            fh.write(data)


def pump():
    c = Canvas('#eef3f8')
    c.rect(10, 88, 140, 10, '#6b7785')           # base plate
    c.rect(18, 50, 60, 36, '#2f6db5')            # motor
    for k in range(5):
        c.rect(22 + 11 * k, 46, 4, 44, '#245a96')  # fins
    c.rect(78, 62, 14, 12, '#6b7785')            # coupling
    c.circle(114, 66, 22, '#d23b3b')             # volute
    c.circle(114, 66, 8, '#9a2b2b')
    c.rect(106, 26, 16, 20, '#d23b3b')           # outlet
    return c


def impeller():
    c = Canvas('#f4f1ea')
    c.circle(80, 60, 46, '#9aa3ad')
    for k in range(6):
        a = k * math.pi / 3
        for t in range(8, 44):
            x = int(80 + t * math.cos(a + t / 40.0))
            y = int(60 + t * math.sin(a + t / 40.0))
            c.rect(x - 2, y - 2, 5, 5, '#4d5660')
    c.circle(80, 60, 10, '#34404d')
    return c


def printer():
    c = Canvas('#f2f5f0')
    c.rect(40, 20, 80, 22, '#ffffff')            # paper
    c.rect(24, 40, 112, 46, '#34404d')           # body
    c.rect(24, 40, 112, 6, '#4d5a68')
    c.rect(40, 72, 80, 10, '#e9edf2')            # tray
    c.circle(120, 56, 4, '#2e9d48')              # light
    return c


def chair():
    c = Canvas('#f6f2ec')
    c.rect(54, 14, 52, 50, '#1c3f6b')            # back
    c.rect(48, 62, 64, 12, '#1c3f6b')            # seat
    c.rect(76, 74, 8, 24, '#6b7785')             # column
    c.rect(50, 98, 60, 6, '#6b7785')             # base
    for x in (50, 78, 106):
        c.circle(x, 108, 5, '#34404d')           # wheels
    return c


def machining_centre():
    c = Canvas('#eef2ef')
    c.rect(16, 24, 128, 74, '#e98b23')           # enclosure
    c.rect(30, 36, 70, 46, '#bcd6ee')            # window
    c.rect(60, 36, 10, 30, '#6b7785')            # spindle
    c.rect(108, 36, 26, 40, '#34404d')           # control panel
    c.rect(112, 40, 18, 12, '#2e9d48')
    c.rect(16, 98, 128, 8, '#6b7785')
    return c


PICTURES = {
    'pump.png': pump, 'impeller.png': impeller, 'printer.png': printer, 'chair.png': chair,
    'machining-centre.png': machining_centre,
}

if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    for name, draw in PICTURES.items():
        draw().png(os.path.join(OUT, name))
