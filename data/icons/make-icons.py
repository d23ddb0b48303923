#!/usr/bin/env python3
"""Draws the program's icon set: one small SVG picture per key (32 x 32 view box, flat colours), written
into this folder, and the resource list src/shell/icons.qrc that compiles them into the program.

The pictures are composed of a few simple shapes (page, folder, person, arrows, badges ...). Run it again
after changing a picture; the SVG files and the resource list are committed.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
QRC = os.path.normpath(os.path.join(HERE, '..', '..', 'src', 'core', 'icons.qrc'))

BLUE = '#2f6db5'
LBLUE = '#7fb2e8'
GREEN = '#2e9d48'
RED = '#d23b3b'
ORANGE = '#e98b23'
YELLOW = '#f2c230'
GREY = '#6b7785'
LGREY = '#e9edf2'
PURPLE = '#7a4fb5'
TEAL = '#1c9a9a'
BROWN = '#9a6a3a'
WHITE = '#ffffff'
DARK = '#34404d'


def svg(*parts):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
            + ''.join(parts) + '</svg>\n')


# ---- primitives -------------------------------------------------------------------------------------

def page(x=6, y=3, w=18, h=24, fill=WHITE, stroke=GREY, lines=True):
    f = 6
    p = (f'<path d="M{x} {y}h{w - f}l{f} {f}v{h - f}h{-w}z" fill="{fill}" stroke="{stroke}" stroke-width="1.5" '
         f'stroke-linejoin="round"/>'
         f'<path d="M{x + w - f} {y}v{f}h{f}" fill="none" stroke="{stroke}" stroke-width="1.2"/>')
    if lines:
        for i in range(3):
            yy = y + 10 + i * 4
            if yy < y + h - 2:
                p += f'<path d="M{x + 3} {yy}h{w - 7}" stroke="{LBLUE}" stroke-width="1.6"/>'
    return p


def badge(cx, cy, color, sign):
    s = f'<circle cx="{cx}" cy="{cy}" r="6.5" fill="{color}" stroke="{WHITE}" stroke-width="1.2"/>'
    if sign == '+':
        s += f'<path d="M{cx - 3.5} {cy}h7M{cx} {cy - 3.5}v7" stroke="{WHITE}" stroke-width="2.2"/>'
    elif sign == '-':
        s += f'<path d="M{cx - 3.5} {cy}h7" stroke="{WHITE}" stroke-width="2.2"/>'
    elif sign == 'x':
        s += f'<path d="M{cx - 3} {cy - 3}l6 6M{cx + 3} {cy - 3}l-6 6" stroke="{WHITE}" stroke-width="2.2"/>'
    elif sign == 'v':
        s += f'<path d="M{cx - 3.5} {cy}l2.5 2.8l4.5-5" fill="none" stroke="{WHITE}" stroke-width="2.2"/>'
    elif sign == '!':
        s += f'<path d="M{cx} {cy - 3.8}v4.2" stroke="{WHITE}" stroke-width="2.2"/><circle cx="{cx}" cy="{cy + 3}" r="1.2" fill="{WHITE}"/>'
    elif sign == '?':
        s += (f'<path d="M{cx - 2.3} {cy - 1.8}a2.4 2.4 0 1 1 3.2 2.3c-0.8 0.4-0.9 0.8-0.9 1.6" fill="none" '
              f'stroke="{WHITE}" stroke-width="1.8"/><circle cx="{cx}" cy="{cy + 3.4}" r="1.1" fill="{WHITE}"/>')
    elif sign == 'i':
        s += f'<circle cx="{cx}" cy="{cy - 3}" r="1.2" fill="{WHITE}"/><path d="M{cx} {cy - 0.8}v4.8" stroke="{WHITE}" stroke-width="2.2"/>'
    elif sign == '=':
        s += f'<path d="M{cx - 3.5} {cy - 1.6}h7M{cx - 3.5} {cy + 1.6}h7" stroke="{WHITE}" stroke-width="1.8"/>'
    return s


def pencil(x=14, y=26, color=ORANGE):
    return (f'<g transform="translate({x} {y}) rotate(-45)">'
            f'<rect x="0" y="-2.6" width="15" height="5.2" fill="{color}" stroke="{DARK}" stroke-width="1"/>'
            f'<path d="M0 -2.6l-4 2.6l4 2.6z" fill="#f4d6a8" stroke="{DARK}" stroke-width="1"/>'
            f'<rect x="15" y="-2.6" width="3" height="5.2" fill="{RED}" stroke="{DARK}" stroke-width="1"/></g>')


def folder(color=YELLOW, x=3, y=7, w=26, h=19):
    return (f'<path d="M{x} {y + 2}q0-2 2-2h7l2 3h{w - 13}q2 0 2 2v{h - 5}q0 2-2 2h{-(w - 2)}q-2 0-2-2z" '
            f'fill="{color}" stroke="{BROWN}" stroke-width="1.2"/>'
            f'<path d="M{x} {y + 7}h{w}" stroke="{BROWN}" stroke-width="1" opacity="0.5"/>')


def person(cx=16, cy=10, color=BLUE, scale=1.0):
    r = 5 * scale
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{color}"/>'
            f'<path d="M{cx - 10 * scale} {cy + 17 * scale}q0-{10 * scale} {10 * scale}-{10 * scale}'
            f'q{10 * scale} 0 {10 * scale} {10 * scale}z" fill="{color}"/>')


def arrow(direction, color=BLUE, double=False, bar=False):
    # An arrow pointing in a direction in the middle of the box.
    base = 'M6 16h14M14 9l7 7l-7 7'
    if double:
        base = 'M5 9l7 7l-7 7M13 9l7 7l-7 7'
    if bar:
        base += 'M25 8v16'
    rot = {'right': 0, 'down': 90, 'left': 180, 'up': 270}[direction]
    return (f'<g transform="rotate({rot} 16 16)"><path d="{base}" fill="none" stroke="{color}" stroke-width="3.2" '
            f'stroke-linecap="round" stroke-linejoin="round"/></g>')


def magnifier(cx=13, cy=13, color=BLUE):
    return (f'<circle cx="{cx}" cy="{cy}" r="7.5" fill="{LGREY}" stroke="{color}" stroke-width="2.6"/>'
            f'<path d="M{cx + 5.5} {cy + 5.5}l7 7" stroke="{DARK}" stroke-width="3.4" stroke-linecap="round"/>')


def disk(color=BLUE):
    return (f'<path d="M5 4h19l3 3v21h-22z" fill="{color}" stroke="{DARK}" stroke-width="1.2" stroke-linejoin="round"/>'
            f'<rect x="9" y="4" width="13" height="8" fill="{WHITE}"/><rect x="18" y="5.5" width="2.5" height="5" fill="{color}"/>'
            f'<rect x="8" y="17" width="16" height="11" fill="{LGREY}"/>')


def printer():
    return (f'<rect x="9" y="3" width="14" height="9" fill="{WHITE}" stroke="{GREY}" stroke-width="1.4"/>'
            f'<rect x="4" y="11" width="24" height="11" rx="2" fill="{GREY}"/>'
            f'<rect x="9" y="18" width="14" height="10" fill="{WHITE}" stroke="{GREY}" stroke-width="1.4"/>'
            f'<path d="M12 22h8M12 25h6" stroke="{LBLUE}" stroke-width="1.4"/><circle cx="24" cy="15" r="1.4" fill="{GREEN}"/>')


def gear(cx=16, cy=16, color=GREY):
    teeth = ''.join(f'<rect x="{cx - 2.5}" y="{cy - 13}" width="5" height="6" rx="1" fill="{color}" '
                    f'transform="rotate({a} {cx} {cy})"/>' for a in range(0, 360, 45))
    return teeth + (f'<circle cx="{cx}" cy="{cy}" r="9" fill="{color}"/>'
                    f'<circle cx="{cx}" cy="{cy}" r="3.8" fill="{WHITE}"/>')


def chart():
    return (f'<rect x="4" y="4" width="24" height="24" fill="{WHITE}" stroke="{GREY}" stroke-width="1.3"/>'
            f'<rect x="8" y="15" width="4" height="10" fill="{BLUE}"/><rect x="14" y="9" width="4" height="16" fill="{GREEN}"/>'
            f'<rect x="20" y="12" width="4" height="13" fill="{ORANGE}"/>')


def grid(color=GREEN, letter=None):
    s = (f'<rect x="4" y="5" width="24" height="22" rx="1.5" fill="{WHITE}" stroke="{color}" stroke-width="1.6"/>'
         f'<path d="M4 11h24M4 17h24M4 22h24M12 5v22M20 5v22" stroke="{color}" stroke-width="1" opacity="0.7"/>')
    if letter:
        s += (f'<rect x="2" y="9" width="13" height="14" rx="1.5" fill="{color}"/>'
              f'<path d="M5 12l7 8M12 12l-7 8" stroke="{WHITE}" stroke-width="2.2"/>')
    return s


def calendar(color=RED):
    return (f'<rect x="4" y="6" width="24" height="22" rx="2" fill="{WHITE}" stroke="{GREY}" stroke-width="1.4"/>'
            f'<rect x="4" y="6" width="24" height="6" rx="2" fill="{color}"/>'
            f'<path d="M10 4v5M22 4v5" stroke="{DARK}" stroke-width="2" stroke-linecap="round"/>'
            + ''.join(f'<rect x="{8 + 5 * (i % 4)}" y="{15 + 5 * (i // 4)}" width="3" height="3" fill="{LBLUE}"/>'
                      for i in range(8)))


def clock(cx=16, cy=16, color=BLUE):
    return (f'<circle cx="{cx}" cy="{cy}" r="11" fill="{WHITE}" stroke="{color}" stroke-width="2.4"/>'
            f'<path d="M{cx} {cy - 7}v7l5 3" fill="none" stroke="{DARK}" stroke-width="2" stroke-linecap="round"/>')


def envelope():
    return (f'<rect x="3" y="8" width="26" height="17" rx="1.5" fill="{WHITE}" stroke="{BLUE}" stroke-width="1.6"/>'
            f'<path d="M3 9l13 9l13-9" fill="none" stroke="{BLUE}" stroke-width="1.6"/>')


def globe():
    return (f'<circle cx="16" cy="16" r="12" fill="{LBLUE}" stroke="{BLUE}" stroke-width="1.6"/>'
            f'<ellipse cx="16" cy="16" rx="5" ry="12" fill="none" stroke="{BLUE}" stroke-width="1.3"/>'
            f'<path d="M4 16h24M6 10h20M6 22h20" stroke="{BLUE}" stroke-width="1.2"/>')


def key_icon(color=YELLOW):
    return (f'<circle cx="10" cy="16" r="6" fill="{color}" stroke="{BROWN}" stroke-width="1.4"/>'
            f'<circle cx="9" cy="16" r="2" fill="{WHITE}"/>'
            f'<path d="M15 16h13v4M24 16v3" fill="none" stroke="{BROWN}" stroke-width="2.4"/>')


def lock(color=GREY):
    return (f'<path d="M10 14v-4a6 6 0 0 1 12 0v4" fill="none" stroke="{color}" stroke-width="2.6"/>'
            f'<rect x="7" y="14" width="18" height="14" rx="2" fill="{YELLOW}" stroke="{BROWN}" stroke-width="1.3"/>')


def trash(color=GREY):
    return (f'<rect x="8" y="9" width="16" height="19" rx="1.5" fill="{LGREY}" stroke="{color}" stroke-width="1.6"/>'
            f'<path d="M5 8h22M13 5h6" stroke="{color}" stroke-width="2.2" stroke-linecap="round"/>'
            f'<path d="M12 13v11M16 13v11M20 13v11" stroke="{color}" stroke-width="1.4"/>')


def bell(color=YELLOW):
    return (f'<path d="M8 22v-8a8 8 0 0 1 16 0v8l2 2h-20z" fill="{color}" stroke="{BROWN}" stroke-width="1.3" '
            f'stroke-linejoin="round"/><circle cx="16" cy="26.5" r="2.2" fill="{BROWN}"/>')


def windows(layout):
    s = ''
    for (x, y, w, h) in layout:
        s += (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{WHITE}" stroke="{BLUE}" stroke-width="1.4"/>'
              f'<rect x="{x}" y="{y}" width="{w}" height="3" fill="{BLUE}"/>')
    return s


def text(t, x=16, y=21, size=12, color=WHITE, weight='bold'):
    return (f'<text x="{x}" y="{y}" font-family="DejaVu Sans, Arial, sans-serif" font-size="{size}" '
            f'font-weight="{weight}" text-anchor="middle" fill="{color}">{t}</text>')


def roundbox(color, x=3, y=3, w=26, h=26):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="5" fill="{color}"/>'


def monitor():
    return (f'<rect x="3" y="5" width="26" height="17" rx="1.5" fill="{DARK}"/>'
            f'<rect x="5" y="7" width="22" height="13" fill="{LBLUE}"/>'
            f'<path d="M12 27h8M16 22v5" stroke="{DARK}" stroke-width="2.4"/>')


def box(color=BROWN):
    return (f'<path d="M4 10l12-6l12 6v13l-12 6l-12-6z" fill="{YELLOW}" stroke="{color}" stroke-width="1.4" '
            f'stroke-linejoin="round"/><path d="M4 10l12 6l12-6M16 16v13" fill="none" stroke="{color}" stroke-width="1.3"/>')


def truck():
    return (f'<rect x="2" y="9" width="17" height="12" fill="{BLUE}"/><path d="M19 13h6l4 4v4h-10z" fill="{LBLUE}" '
            f'stroke="{BLUE}" stroke-width="1"/><circle cx="8" cy="23" r="3" fill="{DARK}"/>'
            f'<circle cx="24" cy="23" r="3" fill="{DARK}"/>')


def building():
    return (f'<rect x="6" y="5" width="14" height="23" fill="{LBLUE}" stroke="{BLUE}" stroke-width="1.4"/>'
            f'<rect x="20" y="13" width="7" height="15" fill="{LGREY}" stroke="{BLUE}" stroke-width="1.4"/>'
            + ''.join(f'<rect x="{9 + 5 * (i % 2)}" y="{8 + 5 * (i // 2)}" width="3" height="3" fill="{WHITE}"/>'
                      for i in range(6))
            + f'<rect x="11" y="23" width="4" height="5" fill="{BLUE}"/>')


def wrench(color=GREY):
    return (f'<g transform="rotate(45 16 16)"><rect x="14" y="9" width="4" height="19" rx="1.5" fill="{color}"/>'
            f'<path d="M10 4a6 6 0 0 0 12 0v5a6 6 0 0 1-12 0z" fill="{color}"/></g>')


def scissors():
    return (f'<circle cx="9" cy="23" r="4" fill="none" stroke="{RED}" stroke-width="2.2"/>'
            f'<circle cx="23" cy="23" r="4" fill="none" stroke="{RED}" stroke-width="2.2"/>'
            f'<path d="M11.5 20l12-16M20.5 20l-12-16" stroke="{GREY}" stroke-width="2.4" stroke-linecap="round"/>')


def clipboard():
    return (f'<rect x="6" y="5" width="20" height="24" rx="2" fill="{BROWN}"/>'
            f'<rect x="9" y="8" width="14" height="18" fill="{WHITE}"/>'
            f'<rect x="11" y="3" width="10" height="5" rx="1.5" fill="{GREY}"/>'
            f'<path d="M12 13h8M12 17h8M12 21h5" stroke="{LBLUE}" stroke-width="1.6"/>')


def ribbon(color=RED):
    return f'<path d="M9 3h14v25l-7-6l-7 6z" fill="{color}" stroke="{DARK}" stroke-width="1"/>'


def star(color=YELLOW):
    return (f'<path d="M16 3l3.9 8 8.6 1.2-6.3 6 1.6 8.6-7.8-4.2-7.8 4.2 1.6-8.6-6.3-6 8.6-1.2z" '
            f'fill="{color}" stroke="{BROWN}" stroke-width="1.1"/>')


def check_mark(color=GREEN):
    return f'<path d="M5 17l7 7l15-16" fill="none" stroke="{color}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>'


def cross_mark(color=RED):
    return f'<path d="M7 7l18 18M25 7l-18 18" stroke="{color}" stroke-width="4" stroke-linecap="round"/>'


def undo_arrow(flip=False):
    t = ' transform="translate(32 0) scale(-1 1)"' if flip else ''
    return (f'<g{t}><path d="M8 12h12a7 7 0 0 1 0 14h-6" fill="none" stroke="{BLUE}" stroke-width="3" '
            f'stroke-linecap="round"/><path d="M3 12l7-6v12z" fill="{BLUE}"/></g>')


def refresh():
    return (f'<path d="M25 16a9 9 0 1 1-3-6.7" fill="none" stroke="{GREEN}" stroke-width="3" stroke-linecap="round"/>'
            f'<path d="M18 5h7v7z" fill="{GREEN}"/>')


def coins():
    return (f'<ellipse cx="16" cy="22" rx="10" ry="4" fill="{YELLOW}" stroke="{BROWN}" stroke-width="1.2"/>'
            f'<ellipse cx="16" cy="17" rx="10" ry="4" fill="{YELLOW}" stroke="{BROWN}" stroke-width="1.2"/>'
            f'<ellipse cx="16" cy="12" rx="10" ry="4" fill="{YELLOW}" stroke="{BROWN}" stroke-width="1.2"/>'
            f'<text x="16" y="15" font-family="DejaVu Sans" font-size="7" font-weight="bold" text-anchor="middle" fill="{BROWN}">¥</text>')


def cart():
    return (f'<path d="M3 6h4l3 14h15l3-10h-19" fill="none" stroke="{BLUE}" stroke-width="2.4" '
            f'stroke-linejoin="round"/><circle cx="12" cy="25" r="2.4" fill="{DARK}"/><circle cx="23" cy="25" r="2.4" fill="{DARK}"/>')


def bed():
    return (f'<rect x="3" y="14" width="26" height="8" rx="1" fill="{LBLUE}" stroke="{BLUE}" stroke-width="1.3"/>'
            f'<rect x="5" y="10" width="8" height="5" rx="2" fill="{WHITE}" stroke="{BLUE}" stroke-width="1.2"/>'
            f'<path d="M3 10v16M29 14v12" stroke="{BROWN}" stroke-width="2.4"/>')


def columns():
    return (f'<rect x="4" y="5" width="24" height="22" fill="{WHITE}" stroke="{GREY}" stroke-width="1.4"/>'
            f'<rect x="4" y="5" width="8" height="22" fill="{LBLUE}"/><rect x="20" y="5" width="8" height="22" fill="{LBLUE}" opacity="0.5"/>')


def tree_icon():
    return (f'<rect x="3" y="4" width="9" height="6" fill="{YELLOW}" stroke="{BROWN}" stroke-width="1"/>'
            f'<rect x="15" y="13" width="9" height="6" fill="{YELLOW}" stroke="{BROWN}" stroke-width="1"/>'
            f'<rect x="15" y="22" width="9" height="6" fill="{YELLOW}" stroke="{BROWN}" stroke-width="1"/>'
            f'<path d="M7 10v15h8M7 16h8" fill="none" stroke="{GREY}" stroke-width="1.4"/>')


def calculator():
    return (f'<rect x="6" y="3" width="20" height="26" rx="2" fill="{DARK}"/>'
            f'<rect x="9" y="6" width="14" height="6" fill="{LBLUE}"/>'
            + ''.join(f'<rect x="{9 + 5 * (i % 3)}" y="{15 + 4.5 * (i // 3)}" width="3.5" height="3" fill="{WHITE if i != 8 else ORANGE}"/>'
                      for i in range(9)))


def palette():
    return (f'<path d="M16 4a12 12 0 1 0 0 24c2 0 2-2 1-3.5s0-3.5 2-3.5h3a6 6 0 0 0 6-6c0-6-5.4-11-12-11z" '
            f'fill="{LGREY}" stroke="{BROWN}" stroke-width="1.2"/>'
            f'<circle cx="10" cy="14" r="2.4" fill="{RED}"/><circle cx="14" cy="9" r="2.4" fill="{YELLOW}"/>'
            f'<circle cx="20" cy="9" r="2.4" fill="{GREEN}"/><circle cx="24" cy="14" r="2.4" fill="{BLUE}"/>')


def container():
    return (f'<rect x="2" y="9" width="28" height="15" fill="{ORANGE}" stroke="{BROWN}" stroke-width="1.2"/>'
            + ''.join(f'<path d="M{6 + 4 * i} 11v11" stroke="{BROWN}" stroke-width="1.2"/>' for i in range(6)))


def equip():
    return (f'<rect x="3" y="8" width="26" height="16" rx="2" fill="{BLUE}"/>'
            f'<rect x="6" y="11" width="12" height="10" fill="{LBLUE}"/>'
            f'<circle cx="23" cy="14" r="2.2" fill="{YELLOW}"/><circle cx="23" cy="20" r="2.2" fill="{GREEN}"/>'
            f'<path d="M7 24v4M25 24v4" stroke="{DARK}" stroke-width="2.4"/>')


# ---- the pictures -----------------------------------------------------------------------------------

ICONS = {
    # shared tool-bar image list
    'Delete': trash() + badge(24, 24, RED, 'x'),
    'AddNew': page() + badge(23, 23, GREEN, '+'),
    'Card': f'<rect x="3" y="7" width="26" height="18" rx="2.5" fill="{LBLUE}" stroke="{BLUE}" stroke-width="1.5"/>'
            + person(10, 14, BLUE, 0.5) + f'<path d="M17 12h9M17 16h9M17 20h6" stroke="{WHITE}" stroke-width="1.8"/>',
    'orderedit': page() + pencil(16, 27),
    'orderdel': page() + badge(23, 23, RED, 'x'),
    'Del': badge(16, 16, RED, '-').replace('r="6.5"', 'r="12"').replace('h7', 'h10').replace(' 3.5', ' 5'),
    'Save': disk(),
    'ChartWizard': chart(),
    'Refresh': refresh(),
    'PrintPaperSet': page(8, 3, 17, 22) + gear(23, 23, GREY).replace('r="9"', 'r="5"'),
    'Apply': check_mark(),
    'SaveAs': disk() + pencil(17, 29),
    'Excel': grid(GREEN, 'x'),
    'Edit': page() + pencil(15, 27),
    'ReName': f'<rect x="3" y="10" width="26" height="12" rx="1.5" fill="{WHITE}" stroke="{BLUE}" stroke-width="1.6"/>'
              f'<path d="M7 14v4M7 16h3" stroke="{DARK}" stroke-width="1.6"/>' + pencil(17, 27),
    'First': arrow('left', BLUE, True, True),
    'Pre': arrow('left'),
    'Next': arrow('right'),
    'Last': arrow('right', BLUE, True, True),
    'Exit': f'<rect x="5" y="4" width="14" height="24" fill="{LGREY}" stroke="{BROWN}" stroke-width="1.6"/>'
            + f'<path d="M13 16h15M23 11l5 5l-5 5" fill="none" stroke="{RED}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>',
    'Close': badge(16, 16, RED, 'x').replace('r="6.5"', 'r="12"').replace('-3 ', '-5 ').replace('l6 6', 'l10 10').replace('l-6 6', 'l-10 10').replace('+ 3', '+ 5'),
    'FindNext': magnifier(12, 12) + arrow('right', GREEN).replace('rotate(0 16 16)', 'translate(8 10) scale(0.6)'),
    'Find': magnifier(),
    'AdvSql': magnifier() + gear(24, 24, GREY).replace('r="9"', 'r="4.5"').replace('r="3.8"', 'r="1.8"'),
    'FindPre': magnifier(18, 12) + arrow('left', GREEN).replace('rotate(180 16 16)', 'translate(-2 10) scale(0.6) rotate(180 16 16)'),
    'Redo': undo_arrow(True),
    'Audit': page() + badge(23, 23, GREEN, 'v'),
    'Preview': page() + magnifier(20, 19).replace('r="7.5"', 'r="5"'),
    'PrintPreview': printer() + magnifier(22, 20).replace('r="7.5"', 'r="4.5"'),
    'UnAudit': page() + badge(23, 23, ORANGE, 'x'),
    'Set': gear(),
    'SaveAdd': disk() + badge(24, 24, GREEN, '+'),
    'Undo': undo_arrow(),
    'Top': arrow('up', BLUE, True, True),
    'Bottom': arrow('down', BLUE, True, True),
    'Up': arrow('up'),
    'Down': arrow('down'),
    'Insert': f'<path d="M4 9h24M4 23h24" stroke="{GREY}" stroke-width="2"/>' + badge(16, 16, GREEN, '+'),
    'Add': badge(16, 16, GREEN, '+').replace('r="6.5"', 'r="12"').replace('h7', 'h12').replace('v7', 'v12').replace(' 3.5', ' 6'),
    'AddSame': page(3, 3, 15, 20) + page(11, 8, 15, 20) + badge(24, 25, GREEN, '+'),
    'AddLike': page(3, 3, 15, 20) + page(11, 8, 15, 20, lines=False) + badge(24, 25, BLUE, '+'),
    'AddUser': person(13, 9, BLUE) + badge(24, 24, GREEN, '+'),
    'DelUser': person(13, 9, BLUE) + badge(24, 24, RED, 'x'),
    'DelNull': page() + badge(23, 23, ORANGE, '-'),
    'CheckUser': person(13, 9, BLUE) + badge(24, 24, GREEN, 'v'),
    'Import': f'<rect x="4" y="16" width="24" height="12" rx="2" fill="{LGREY}" stroke="{GREY}" stroke-width="1.4"/>'
              + f'<path d="M16 3v15M10 12l6 6l6-6" fill="none" stroke="{GREEN}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>',
    'GroupAdd': folder() + badge(24, 24, GREEN, '+'),
    'GroupAddChild': folder() + tree_icon().replace(YELLOW, WHITE).replace('x="3"', 'x="30"') + badge(24, 24, BLUE, '+'),
    'GroupEdit': folder() + pencil(16, 28),
    'GroupDel': folder() + badge(24, 24, RED, 'x'),
    'Export': f'<rect x="4" y="16" width="24" height="12" rx="2" fill="{LGREY}" stroke="{GREY}" stroke-width="1.4"/>'
              + f'<path d="M16 21v-17M10 9l6-6l6 6" fill="none" stroke="{ORANGE}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>',
    'Restore': disk(GREEN) + undo_arrow().replace(BLUE, ORANGE).replace('<g>', '<g transform="translate(6 6) scale(0.7)">'),
    'Backup': disk(TEAL) + badge(24, 24, GREEN, 'v'),
    'Cancel': cross_mark(),
    'Open': folder() + f'<path d="M7 14h22l-4 12h-22z" fill="{YELLOW}" stroke="{BROWN}" stroke-width="1.2" opacity="0.9"/>',
    'OK': check_mark(),
    'Design': f'<rect x="4" y="4" width="24" height="24" fill="{WHITE}" stroke="{GREY}" stroke-width="1.4"/>'
              f'<rect x="7" y="8" width="10" height="4" fill="{LBLUE}"/><rect x="7" y="15" width="18" height="4" fill="{LBLUE}"/>'
              + pencil(18, 28),
    'SearchOrder': page(4, 3, 16, 22) + magnifier(20, 19).replace('r="7.5"', 'r="5"'),
    'ReCode': f'<rect x="3" y="8" width="26" height="16" rx="2" fill="{WHITE}" stroke="{PURPLE}" stroke-width="1.6"/>'
              + text('123', 16, 20, 10, PURPLE),
    'bkjz': bed() + badge(24, 8, GREEN, '='),
    'bkkd': bed() + badge(24, 8, BLUE, '+'),
    'Employee': person(16, 9, TEAL),
    'HT': page(6, 3, 20, 25) + f'<path d="M10 22q3-5 6 0t6 0" fill="none" stroke="{BLUE}" stroke-width="1.6"/>',
    'Member': f'<rect x="3" y="7" width="26" height="18" rx="2.5" fill="{PURPLE}"/>' + star(YELLOW).replace('M16 3', 'M16 9').replace(
        'l3.9 8 8.6 1.2-6.3 6 1.6 8.6-7.8-4.2-7.8 4.2 1.6-8.6-6.3-6 8.6-1.2z', 'l2.3 4.6 5 .7-3.6 3.5.9 5-4.6-2.4-4.6 2.4.9-5-3.6-3.5 5-.7z'),
    'Customer': person(11, 10, BLUE, 0.8) + person(21, 12, TEAL, 0.8),
    'Equip': equip(),
    'SB': wrench(GREY) + equip().replace('<rect x="3" y="8"', '<rect x="3" y="8" opacity="0.0"'),
    'JXC': box(),
    'ReCalc': calculator() + refresh().replace(GREEN, ORANGE).replace('<path d="M25', '<path transform="translate(10 10) scale(0.55)" d="M25').replace('<path d="M18', '<path transform="translate(10 10) scale(0.55)" d="M18'),
    'RSGZ': person(12, 9, TEAL, 0.8) + coins().replace('cx="16"', 'cx="22"').replace('rx="10"', 'rx="6"').replace('x="16"', 'x="22"'),
    'GZ': coins(),
    'SALE': coins() + arrow('right', GREEN).replace('rotate(0 16 16)', 'translate(12 -6) scale(0.55)'),
    'CG': cart(),
    'Check': clipboard() + check_mark(GREEN).replace('M5 17l7 7l15-16', 'M11 18l4 4l8-9').replace('stroke-width="4"', 'stroke-width="2.6"'),
    'Build': wrench(ORANGE),
    'Select': f'<rect x="4" y="4" width="24" height="24" rx="2" fill="{WHITE}" stroke="{BLUE}" stroke-width="2" stroke-dasharray="4 2"/>'
              + f'<path d="M13 10l10 7l-5 1l3 6l-2 1l-3-6l-3 4z" fill="{DARK}"/>',
    'FindOrder': page() + magnifier(21, 21).replace('r="7.5"', 'r="5"'),
    'Oper': monitor(),
    'JZ': calculator(),
    'Help': badge(16, 16, BLUE, '?').replace('r="6.5"', 'r="12"').replace('a2.4 2.4', 'a4 4').replace('stroke-width="1.8"', 'stroke-width="2.6"'),
    'Hotel': building(),
    'Exec': f'<circle cx="16" cy="16" r="12" fill="{GREEN}"/><path d="M12 9v14l11-7z" fill="{WHITE}"/>',
    'FindProjIO': folder() + magnifier(21, 19).replace('r="7.5"', 'r="5"'),
    'Print': printer(),
    'BatchSubmit': page(3, 3, 15, 20) + page(11, 8, 15, 20) + badge(24, 25, GREEN, 'v'),
    'AdvSqlFind': magnifier() + f'<path d="M20 22h9M20 26h9" stroke="{ORANGE}" stroke-width="2"/>',
    'Sel': check_mark(BLUE),
    'FindText': page() + magnifier(21, 20).replace('r="7.5"', 'r="5"'),
    # main window commands
    'Cut': scissors(),
    'Copy': page(3, 3, 15, 20) + page(11, 8, 15, 20),
    'Paste': clipboard(),
    'SelectAll': f'<rect x="4" y="4" width="24" height="24" rx="2" fill="{LBLUE}" stroke="{BLUE}" stroke-width="2" stroke-dasharray="4 2"/>'
                 + f'<path d="M9 11h14M9 16h14M9 21h10" stroke="{WHITE}" stroke-width="2.4"/>',
    'Bookmark': ribbon(),
    'BookmarkSet': ribbon() + badge(24, 24, GREEN, '+'),
    'BookmarkClear': ribbon(GREY) + badge(24, 24, RED, 'x'),
    'StatusBar': f'<rect x="3" y="5" width="26" height="22" rx="1.5" fill="{WHITE}" stroke="{GREY}" stroke-width="1.4"/>'
                 f'<rect x="3" y="21" width="26" height="6" fill="{BLUE}"/>',
    'ShowHideCol': columns(),
    'ShowDetail': f'<rect x="3" y="5" width="26" height="22" rx="1.5" fill="{WHITE}" stroke="{GREY}" stroke-width="1.4"/>'
                  f'<rect x="17" y="5" width="12" height="22" fill="{LBLUE}"/><path d="M20 10h6M20 14h6M20 18h6" stroke="{WHITE}" stroke-width="1.6"/>',
    'ToolBarIcon': f'<rect x="3" y="9" width="26" height="14" rx="1.5" fill="{LGREY}" stroke="{GREY}" stroke-width="1.4"/>'
                   + ''.join(f'<rect x="{6 + 7 * i}" y="12" width="5" height="8" fill="{c}"/>' for i, c in enumerate([BLUE, GREEN, ORANGE])),
    'IconLarge': f'<rect x="4" y="4" width="24" height="24" rx="3" fill="{BLUE}"/>',
    'IconMiddle': f'<rect x="8" y="8" width="16" height="16" rx="2.5" fill="{BLUE}"/>',
    'IconSmall': f'<rect x="11" y="11" width="10" height="10" rx="2" fill="{BLUE}"/>',
    'Skin': palette(),
    'Calc': calculator(),
    'Calendar': calendar(),
    'Corp': building(),
    'Cascade': windows([(3, 3, 17, 13), (8, 9, 17, 13), (13, 15, 16, 13)]),
    'Tile': windows([(3, 4, 12, 24), (17, 4, 12, 24)]),
    'Arrange': windows([(3, 3, 12, 11), (17, 3, 12, 11), (3, 17, 12, 11), (17, 17, 12, 11)]),
    'Email': envelope(),
    'Web': globe(),
    'Notice': bell(ORANGE) + badge(25, 8, RED, '!'),
    'About': badge(16, 16, BLUE, 'i').replace('r="6.5"', 'r="12"').replace('r="1.2"', 'r="2"').replace('v4.8', 'v8').replace('stroke-width="2.2"', 'stroke-width="3.4"').replace('cy - 3"', 'cy - 6"'),
    'Pwd': key_icon(),
    'Category': tree_icon(),
    'Scrap': equip() + badge(24, 24, RED, 'x'),
    'Remind': bell(),
    'Lock': lock(),
    # command panel entries without a fitting picture of their own
    'StockOut': box() + badge(24, 24, ORANGE, '-'),
    'Transfer': truck(),
    'PayIn': coins() + badge(24, 24, GREEN, '+'),
    'PayOut': coins() + badge(24, 24, RED, '-'),
    'Depreciate': equip() + badge(24, 24, ORANGE, '-'),
}

# The command panels' entries find their icon by the entry's key (command id + "K"): each key is another
# name of a picture above. A key added to a panel page gets its line here.
ALIASES = {
    '1714K': 'Equip', '1804K': 'Export', '1805K': 'Import', '1245K': 'JXC', '1381K': 'CG',
    '1090K': 'StockOut', '1094K': 'Transfer', '1382K': 'Check', '1404K': 'SALE', '1405K': 'JZ',
    '1082K': 'PayOut', '1085K': 'PayIn', '1077K': 'ChartWizard', '1431K': 'Remind', '1434K': 'orderedit',
    '1435K': 'Audit', '1206K': 'Depreciate', '1221K': 'CG', '1076K': 'FindOrder', '1609K': 'FindOrder',
    '1473K': 'Audit',
    '1249K': 'CheckUser', '1292K': 'Pwd', '1293K': 'FindText', '1266K': 'Set', '1186K': 'Backup',
    '1187K': 'Restore', '1296K': 'Category', '1218K': 'BatchSubmit', '1906K': 'Lock',
    '1308K': 'GZ',
    '1474K': 'orderedit', '1605K': 'Calendar', '1606K': 'SearchOrder', '1607K': 'SearchOrder', '1608K': 'SearchOrder',
    '1611K': 'Apply',
    '1871K': 'AddNew', '1872K': 'HT', '1873K': 'Card', '1199K': 'Card', '1303K': 'GZ', '1355K': 'PayOut', '1357K': 'Web',
    '1083K': 'SALE', '1084K': 'StockOut', '1086K': 'Undo', '1089K': 'Scrap', '1243K': 'Corp', '1080K': 'Undo',
}


def main():
    for name in list(os.listdir(HERE)):
        if name.endswith('.svg'):
            os.remove(os.path.join(HERE, name))
    for key, body in sorted(ICONS.items()):
        with open(os.path.join(HERE, key + '.svg'), 'w', encoding='utf-8') as f:
            f.write(svg(body))
    rel = os.path.relpath(HERE, os.path.dirname(QRC)).replace(os.sep, '/')
    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '<qresource prefix="/icons">']
    for key in sorted(ICONS):
        lines.append(f'  <file alias="{key}.svg">{rel}/{key}.svg</file>')
    for key, picture in sorted(ALIASES.items()):
        if picture not in ICONS or key in ICONS:
            raise SystemExit(f'alias {key}: no picture {picture}, or the key is a picture itself')
        lines.append(f'  <file alias="{key}.svg">{rel}/{picture}.svg</file>')
    lines += ['</qresource>', '</RCC>', '']
    with open(QRC, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))
    print(f'{len(ICONS)} icons written, {len(ALIASES)} aliases')


if __name__ == '__main__':
    main()
