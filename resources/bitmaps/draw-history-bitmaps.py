#!/usr/bin/env python3
"""Draws the time-history plots' bitmaps as SVG files beside this script: the
symbols of the six quantities, the zoom buttons of the top plot (up, down and
grey) and the header's day buttons. Run it again after a change; the build
renders every SVG of this folder to PNG."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "Liberation Sans, Arial, sans-serif"
BACKGROUND = "#454446"  # the plot window's background, RGB(69, 68, 70)


def write(name, width, height, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')
    with open(os.path.join(HERE, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg)


def rgb(colorref):
    """A 0x00BBGGRR colour as #rrggbb."""
    return "#%02x%02x%02x" % (colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF)


# --- symbols: 100 x 56 on a transparent ground, a disc in the quantity's
# colour with a white pictogram, centred so that the plot's name written under
# it fits the strip ---
SYMBOLS = {
    "SYMBOL_TEMP": (0x202DD2,
                    '<rect x="24" y="10" width="8" height="24" rx="4" fill="#fff"/>'
                    '<circle cx="28" cy="38" r="8" fill="#fff"/>'
                    '<rect x="26.5" y="18" width="3" height="20" fill="{c}"/>'
                    '<circle cx="28" cy="38" r="5" fill="{c}"/>'
                    '<path d="M34 15 H38 M34 21 H38 M34 27 H38" stroke="#fff" stroke-width="2"/>'),
    "SYMBOL_RH": (0xAE5F00,
                  '<path d="M28 9 C28 9 15 25 15 33 A13 13 0 0 0 41 33 C41 25 28 9 28 9 Z" fill="#fff"/>'
                  '<text x="28" y="40" text-anchor="middle" font-family="' + FONT + '" font-size="13" '
                  'font-weight="bold" fill="{c}">%</text>'),
    "SYMBOL_LUX": (0x2173F3,
                   '<circle cx="28" cy="28" r="9" fill="#fff"/>'
                   + "".join(f'<rect x="26.5" y="8" width="3" height="7" rx="1.5" fill="#fff" '
                             f'transform="rotate({a} 28 28)"/>' for a in range(0, 360, 45))),
    "SYMBOL_SPL": (0x3BCC9F,
                   '<path d="M13 23 H20 L29 15 V41 L20 33 H13 Z" fill="#fff"/>'
                   '<path d="M33 22 A8 8 0 0 1 33 34 M37 17 A14 14 0 0 1 37 39" stroke="#fff" '
                   'stroke-width="3" fill="none" stroke-linecap="round"/>'),
    "SYMBOL_VIB": (0x8D4068,
                   '<polyline points="9,28 14,28 17,18 21,38 25,14 29,42 33,18 37,36 40,24 43,28 47,28" '
                   'stroke="#fff" stroke-width="3" fill="none" stroke-linejoin="round" stroke-linecap="round"/>'),
    "SYMBOL_ACT": (0xAFB700,
                   '<rect x="16" y="13" width="24" height="31" rx="3" fill="none" stroke="#fff" stroke-width="3"/>'
                   '<rect x="22" y="9" width="12" height="7" rx="2" fill="#fff"/>'
                   '<polyline points="21,30 26,35 35,23" stroke="#fff" stroke-width="3.5" fill="none" '
                   'stroke-linecap="round" stroke-linejoin="round"/>'),
}


def symbol(name, colorref, body):
    c = rgb(colorref)
    write(name, 100, 56,
          f'<g transform="translate(22 0)">'
          f'<circle cx="28" cy="28" r="26" fill="{c}" stroke="#ffffff" stroke-width="1.5"/>'
          + body.replace("{c}", c) + '</g>')


# --- zoom buttons: 65 x 65, a lens over a picture of what the button does ---
def lens(colour):
    return (f'<circle cx="27" cy="25" r="12" fill="none" stroke="{colour}" stroke-width="4"/>'
            f'<path d="M36 34 L47 45" stroke="{colour}" stroke-width="6" stroke-linecap="round"/>')


ZOOMS = {
    # Zoom in by dragging across the plot: a lens over a dashed band.
    "ZoomIn": lambda fg: (f'<rect x="7" y="8" width="51" height="38" fill="none" stroke="{fg}" '
                          f'stroke-width="1.5" stroke-dasharray="4 3"/>' + lens(fg)),
    "Zoom2XIn": lambda fg: (lens(fg) + f'<path d="M21 25 H33 M27 19 V31" stroke="{fg}" stroke-width="3"/>'),
    "Zoom2XOut": lambda fg: (lens(fg) + f'<path d="M21 25 H33" stroke="{fg}" stroke-width="3"/>'),
    "ZoomFull": lambda fg: (f'<path d="M10 26 H55 M10 26 L16 21 M10 26 L16 31 M55 26 L49 21 M55 26 L49 31" '
                            f'stroke="{fg}" stroke-width="3" fill="none" stroke-linecap="round"/>'),
}
CAPTIONS = {"ZoomIn": "Zoom", "Zoom2XIn": "2x In", "Zoom2XOut": "2x Out", "ZoomFull": "24 h"}


def zoom_button(name, state):
    """state: Up, Dn (pressed or latched) or Gry (greyed)."""
    face = {"Up": "#5b6f8a", "Dn": "#33445c", "Gry": "#5a5a5c"}[state]
    edge = {"Up": "#2c3646", "Dn": "#ffd24a", "Gry": "#3b3b3d"}[state]
    fg = "#8c8c8e" if state == "Gry" else "#ffffff"
    shift = 1 if state == "Dn" else 0
    write(f"{name}{state}", 65, 65,
          f'<rect width="65" height="65" fill="{BACKGROUND}"/>'
          f'<rect x="1.5" y="1.5" width="62" height="62" rx="6" fill="{face}" stroke="{edge}" '
          f'stroke-width="{3 if state == "Dn" else 1.5}"/>'
          f'<g transform="translate({shift} {shift})">{ZOOMS[name](fg)}'
          f'<text x="32.5" y="59" text-anchor="middle" font-family="{FONT}" font-size="11" '
          f'font-weight="bold" fill="{fg}">{CAPTIONS[name]}</text></g>')


def day_button(name, direction):
    """16 x 16, a white triangle on the plot's background."""
    points = "11,3 11,13 4,8" if direction < 0 else "5,3 5,13 12,8"
    write(name, 16, 16,
          f'<rect width="16" height="16" rx="3" fill="#5b6f8a"/>'
          f'<polygon points="{points}" fill="#ffffff"/>')


if __name__ == "__main__":
    for name, (colour, body) in SYMBOLS.items():
        symbol(name, colour, body)
    for name in ZOOMS:
        for state in ("Up", "Dn", "Gry"):
            zoom_button(name, state)
    day_button("Btn_Prev_Day", -1)
    day_button("Btn_Next_Day", +1)
