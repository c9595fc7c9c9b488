#!/usr/bin/env python3
"""Draws the station shell's bitmaps as SVG files beside this script: the side
panel's buttons and logo, the special notes button, the splash logo, the
toolbar's buttons and the program icons. Run it again after a change; the
build renders every SVG of this folder to PNG."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "Liberation Sans, Arial, sans-serif"


def write(name, width, height, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')
    with open(os.path.join(HERE, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg)


def shade(hex_colour, factor):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    clamp = lambda v: max(0, min(255, int(v)))
    return "#%02x%02x%02x" % (clamp(r * factor), clamp(g * factor), clamp(b * factor))


# --- icons, drawn in a 48 x 48 box at the origin, white ---
ICONS = {
    "run": '<path d="M14 8 L40 24 L14 40 Z" fill="#fff"/>',
    "stop": '<rect x="11" y="11" width="26" height="26" rx="3" fill="#fff"/>',
    "settings": ('<g fill="#fff" transform="translate(24 24)">'
                 + "".join(f'<rect x="-4" y="-20" width="8" height="10" rx="1.5" transform="rotate({a})"/>'
                           for a in range(0, 360, 45))
                 + '<circle r="13"/></g><circle cx="24" cy="24" r="5.5" fill="{bg}"/>'),
    "species": ('<g fill="#fff"><ellipse cx="24" cy="31" rx="10" ry="8.5"/>'
                '<ellipse cx="11" cy="19" rx="4.5" ry="6"/><ellipse cx="19" cy="11" rx="4.5" ry="6"/>'
                '<ellipse cx="29" cy="11" rx="4.5" ry="6"/><ellipse cx="37" cy="19" rx="4.5" ry="6"/></g>'),
    "spectrum": ('<g fill="#fff"><rect x="6" y="26" width="5" height="16"/><rect x="13" y="14" width="5" height="28"/>'
                 '<rect x="20" y="20" width="5" height="22"/><rect x="27" y="8" width="5" height="34"/>'
                 '<rect x="34" y="24" width="5" height="18"/><rect x="41" y="32" width="4" height="10"/></g>'),
    "history": ('<path d="M5 42 H44 M5 42 V6" stroke="#fff" stroke-width="3" fill="none"/>'
                '<polyline points="8,34 15,26 21,30 28,14 34,20 42,10" stroke="#fff" stroke-width="3.5" '
                'fill="none" stroke-linejoin="round" stroke-linecap="round"/>'),
    "activity": ('<rect x="9" y="7" width="30" height="36" rx="3" fill="none" stroke="#fff" stroke-width="3"/>'
                 '<rect x="17" y="3" width="14" height="8" rx="2" fill="#fff"/>'
                 '<polyline points="15,26 21,32 33,18" stroke="#fff" stroke-width="4" fill="none" '
                 'stroke-linecap="round" stroke-linejoin="round"/>'),
    "notes": ('<path d="M4 3 H20 L26 9 V29 H4 Z" fill="#fff"/>'
              '<path d="M8 13 H21 M8 18 H21 M8 23 H17" stroke="{bg}" stroke-width="2"/>'),
}


def side_button(name, label, icon, colour, pressed):
    """A 200 x 75 side panel button: rounded face, icon on the left, label."""
    top = shade(colour, 0.80 if pressed else 1.18)
    bottom = shade(colour, 0.60 if pressed else 0.86)
    edge = "#ffd24a" if pressed else shade(colour, 0.55)
    edge_width = 4 if pressed else 2
    shift = 2 if pressed else 0
    bg = shade(colour, 0.75)
    icon_svg = ICONS[icon].replace("{bg}", bg)
    body = f'''<defs><linearGradient id="face" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient></defs>
<rect x="0" y="0" width="200" height="75" fill="#454446"/>
<rect x="{1 + edge_width / 2}" y="{1 + edge_width / 2}" width="{198 - edge_width}" height="{73 - edge_width}" rx="9"
 fill="url(#face)" stroke="{edge}" stroke-width="{edge_width}"/>
<g transform="translate({14 + shift} {13 + shift})">{icon_svg}</g>
<text x="{72 + shift}" y="{46 + shift}" font-family="{FONT}" font-size="23" font-weight="bold" fill="#ffffff">{label}</text>'''
    write(name, 200, 75, body)


SIDE_BUTTONS = [
    ("Run", "Start", "run", "#2e9a4c"),
    ("Stop", "Stop", "stop", "#c2382a"),
    ("Settings", "Settings", "settings", "#4a6a8c"),
    ("Species", "Species", "species", "#2f8c86"),
    ("Spectrum", "Spectrum", "spectrum", "#2d6fb5"),
    ("History", "Data Log", "history", "#7a4f9e"),
    ("Activity", "Activities", "activity", "#d07a1e"),
]

for stem, label, icon, colour in SIDE_BUTTONS:
    side_button(stem + "Up", label, icon, colour, False)
    if stem != "Activity":
        side_button(stem + "Down", label, icon, colour, True)


def notes_button(name, pressed):
    colour = "#6b6f78"
    top = shade(colour, 0.8 if pressed else 1.2)
    bottom = shade(colour, 0.6 if pressed else 0.9)
    edge = "#ffd24a" if pressed else "#3a3b3e"
    icon = ICONS["notes"].replace("{bg}", shade(colour, 0.8))
    body = f'''<defs><linearGradient id="face" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient></defs>
<rect width="140" height="34" fill="#454446"/>
<rect x="1" y="1" width="138" height="32" rx="6" fill="url(#face)" stroke="{edge}" stroke-width="2"/>
<g transform="translate(8 2) scale(0.95)">{icon}</g>
<text x="40" y="23" font-family="{FONT}" font-size="15" font-weight="bold" fill="#ffffff">Special Notes</text>'''
    write(name, 140, 34, body)


notes_button("SpecialNotes_Up", False)
notes_button("SpecialNotes_Dn", True)

WAVE = "M0 20 C 6 4, 12 4, 18 20 S 30 36, 36 20 S 48 4, 54 20 S 66 36, 72 20"

write("SIDEBAR_LOGO", 200, 75, f'''<rect width="200" height="75" fill="#454446"/>
<g transform="translate(10 18)"><path d="{WAVE}" transform="scale(0.55)" stroke="#53c3e6" stroke-width="5" fill="none"/></g>
<text x="56" y="38" font-family="{FONT}" font-size="27" font-weight="bold" fill="#ffffff">Vantorel</text>
<text x="57" y="57" font-family="{FONT}" font-size="12" fill="#c8c8cc">room monitoring station</text>
<line x1="8" y1="70" x2="192" y2="70" stroke="#5c5b5f" stroke-width="1"/>''')

write("SPLASH_SCREEN_LOGO", 500, 266, f'''<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#2d3f55"/><stop offset="1" stop-color="#17202b"/></linearGradient></defs>
<rect width="500" height="266" fill="url(#sky)"/>
<g transform="translate(40 70)"><path d="{WAVE}" transform="scale(1.4)" stroke="#53c3e6" stroke-width="4" fill="none"/></g>
<g fill="#53c3e6" opacity="0.85"><rect x="150" y="150" width="10" height="40"/><rect x="164" y="128" width="10" height="62"/>
<rect x="178" y="140" width="10" height="50"/><rect x="192" y="112" width="10" height="78"/><rect x="206" y="134" width="10" height="56"/>
<rect x="220" y="156" width="10" height="34"/></g>
<text x="250" y="112" font-family="{FONT}" font-size="52" font-weight="bold" fill="#ffffff">Vantorel</text>
<text x="252" y="146" font-family="{FONT}" font-size="15" fill="#d9e2ec">Sound, vibration and environment</text>
<text x="252" y="170" font-family="{FONT}" font-size="15" fill="#d9e2ec">monitoring for animal rooms</text>
<line x1="40" y1="214" x2="460" y2="214" stroke="#53c3e6" stroke-width="2"/>
<text x="40" y="242" font-family="{FONT}" font-size="14" fill="#9fb0c2">Brackwen</text>''')

# --- toolbar: 65 x 65 buttons, only their top 30 pixels show in the band ---
TOOLBAR = [
    ("FileNew", "New", True), ("FileOpen", "Open", True), ("FileSave", "Save", True), ("Print", "Print", True),
    ("TimeSeries", "Time", False), ("Spectrum", "FFT", False), ("Phase", "Phase", False), ("Gram", "Gram", False),
    ("Surface", "3-D", False), ("Settings", "Setup", False), ("Scaling", "Scale", False), ("Calibrate", "Cal", False),
    ("Trigger", "Trig", False), ("RunOpts", "Run", False), ("Device", "Dev", False), ("Generate", "Gen", False),
    ("PeakFreq", "Pk F", False), ("PeakAmp", "Pk A", False), ("TotalPwr", "Pwr", False), ("THD_", "THD", False),
    ("THD_N_", "THD+N", False), ("THDFreq", "THD f", False), ("IMD_", "IMD", False), ("SNR_", "SNR", False),
    ("Leq", "Leq", False), ("Macro", "Macro", False), ("DataLog", "Log", False), ("Delay", "Delay", True),
    ("Reverb", "Rev", False), ("PhaseScope", "Scope", False),
]


def tool_button(name, label, state):
    face = {"up": "#6c6e74", "down": "#3f4146", "grey": "#5a5a5c"}[state]
    text = {"up": "#ffffff", "down": "#ffd24a", "grey": "#8e8e90"}[state]
    body = f'''<rect width="65" height="65" fill="#454446"/>
<rect x="1" y="1" width="63" height="28" rx="4" fill="{face}" stroke="#2c2d30" stroke-width="1"/>
<text x="32.5" y="20" text-anchor="middle" font-family="{FONT}" font-size="12" font-weight="bold" fill="{text}">{label}</text>'''
    write(name, 65, 65, body)


# "SettingsUp" and "SpectrumUp" are the side panel's bitmaps, which the
# toolbar's buttons show too (their top left corner).
SHARED_UP = {stem + "Up" for stem, _, _, _ in SIDE_BUTTONS}

for stem, label, has_grey in TOOLBAR:
    if stem + "Up" not in SHARED_UP:
        tool_button(stem + "Up", label, "up")
    tool_button(stem + "Dn", label, "down")
    if has_grey:
        tool_button(stem + "Gr", label, "grey")


def app_icon(name, colour, letter):
    write(name, 64, 64, f'''<rect x="2" y="2" width="60" height="60" rx="12" fill="{colour}"/>
<path d="M8 38 C 14 20, 20 20, 26 38 S 38 56, 44 38 S 54 22, 58 30" stroke="#ffffff" stroke-width="5" fill="none"
 stroke-linecap="round"/>
<text x="32" y="24" text-anchor="middle" font-family="{FONT}" font-size="18" font-weight="bold" fill="#ffffff">{letter}</text>''')


app_icon("IDI_MAIN_APP", "#2d6fb5", "V")
app_icon("IDI_VIEWER_APP", "#7a4f9e", "SV")
