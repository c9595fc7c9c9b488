# Draws the Activities screen's bitmaps as SVG: the PPE pictograms, the activity
# tiles (up and checked), the blue edit buttons and the plots button.
# Run it from anywhere; it rewrites the SVG files beside it.
import os
OUT = os.path.dirname(os.path.abspath(__file__))
BLUE = '#005FAE'

def write(name, w, h, body, vb=None):
    vb = vb or f'0 0 {w} {h}'
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{w}" height="{h}" viewBox="{vb}">\n{body}\n</svg>\n')
    open(os.path.join(OUT, name + '.svg'), 'w').write(svg)

# --- PPE: white pictogram in a blue disc with a white rim, on the white panel (viewBox 100) ---
W = 'fill="#FFFFFF"'
B = f'stroke="{BLUE}"'
ppe = {
 'PPE_MASK': f'''
  <path d="M24 40 Q50 31 76 40 L76 60 Q50 73 24 60 Z" {W}/>
  <path d="M29 46 Q50 40 71 46 M29 52 Q50 47 71 52 M29 58 Q50 55 71 58" fill="none" {B} stroke-width="2.5"/>
  <path d="M24 42 Q13 44 15 52 Q17 61 24 58 M76 42 Q87 44 85 52 Q83 61 76 58" fill="none" stroke="#FFFFFF" stroke-width="3.5"/>''',
 'PPE_TYVEK': f'''
  <circle cx="50" cy="25" r="11" {W}/>
  <ellipse cx="50" cy="27" rx="5.5" ry="6.5" fill="{BLUE}"/>
  <path d="M36 37 Q50 32 64 37 L73 58 L66 61 L62 49 L62 80 L53 80 L50 62 L47 80 L38 80 L38 49 L34 61 L27 58 Z" {W}/>
  <path d="M50 38 L50 58" {B} stroke-width="2.5"/>''',
 'PPE_BOOTS': f'''
  <path d="M36 20 L58 20 L58 54 Q58 60 64 61 L76 64 Q83 66 83 73 L83 80 L32 80 L32 72 Q36 66 36 58 Z" {W}/>
  <path d="M32 73 L83 73 M36 30 L58 30" {B} stroke-width="2.5"/>''',
 'PPE_GLOVES': f'''
  <path d="M35 82 L35 54 Q31 48 26 41 Q23 36 27 34 Q31 32 35 37 L40 45 L40 24 Q40 20 43.5 20 Q47 20 47 24 L47 42 L48 42 L48 17 Q48 13 51.5 13 Q55 13 55 17 L55 42 L56 42 L56 20 Q56 16 59.5 16 Q63 16 63 20 L63 44 L64 44 L64 28 Q64 24 67.5 24 Q71 24 71 28 L71 58 Q71 70 65 74 L65 82 Z" {W}/>
  <path d="M35 75 L65 75" {B} stroke-width="2.5"/>''',
 'PPE_RESPIRATOR': f'''
  <path d="M31 62 Q25 17 50 17 Q75 17 69 62" fill="none" stroke="#FFFFFF" stroke-width="3.5"/>
  <ellipse cx="42" cy="38" rx="4" ry="3" {W}/><ellipse cx="58" cy="38" rx="4" ry="3" {W}/>
  <path d="M37 48 Q50 42 63 48 L66 66 Q50 79 34 66 Z" {W}/>
  <circle cx="30" cy="65" r="10" {W}/><circle cx="70" cy="65" r="10" {W}/>
  <circle cx="30" cy="65" r="5" fill="none" {B} stroke-width="2.5"/><circle cx="70" cy="65" r="5" fill="none" {B} stroke-width="2.5"/>
  <circle cx="50" cy="62" r="4.5" fill="none" {B} stroke-width="2.5"/>''',
 'PPE_LABCOAT': f'''
  <path d="M37 21 L44 19 L50 33 L56 19 L63 21 L76 29 L81 62 L73 64 L70 44 L70 81 L30 81 L30 44 L27 64 L19 62 L24 29 Z" {W}/>
  <path d="M44 19 L50 48 L56 19 M50 48 L50 81" fill="none" {B} stroke-width="2.5"/>
  <circle cx="55" cy="58" r="2.5" fill="{BLUE}"/><circle cx="55" cy="69" r="2.5" fill="{BLUE}"/>
  <path d="M34 62 L44 62" {B} stroke-width="2.5"/>''',
 'PPE_EYEPROTECT': f'''
  <path d="M14 49 L86 49" stroke="#FFFFFF" stroke-width="4"/>
  <path d="M23 40 Q23 35 29 35 L71 35 Q77 35 77 40 L77 57 Q77 64 70 64 L59 64 Q55 64 53 58 Q50 53 47 58 Q45 64 41 64 L30 64 Q23 64 23 57 Z" {W}/>
  <ellipse cx="37" cy="49" rx="9.5" ry="8" fill="{BLUE}"/><ellipse cx="63" cy="49" rx="9.5" ry="8" fill="{BLUE}"/>''',
 'PPE_EARPROTECT': f'''
  <path d="M29 52 Q29 17 50 17 Q71 17 71 52" fill="none" stroke="#FFFFFF" stroke-width="6"/>
  <rect x="19" y="45" width="18" height="30" rx="7" {W}/><rect x="63" y="45" width="18" height="30" rx="7" {W}/>
  <path d="M31 50 L31 70 M69 50 L69 70" {B} stroke-width="2.5"/>''',
 'PPE_HAIRCOVER': f'''
  <path d="M28 86 Q28 70 50 70 Q72 70 72 86 Z" {W}/>
  <circle cx="50" cy="53" r="16" {W}/>
  <path d="M27 50 Q24 24 50 22 Q76 24 73 50 Q62 44 50 45 Q38 44 27 50 Z" {W}/>
  <path d="M27 50 Q50 41 73 50" fill="none" {B} stroke-width="2.5"/>
  <path d="M36 32 Q40 36 44 32 Q48 36 52 32 Q56 36 60 32 Q64 36 66 33" fill="none" {B} stroke-width="2"/>''',
 'PPE_GENERIC': f'''
  <path d="M50 17 L75 26 L75 48 Q75 70 50 83 Q25 70 25 48 L25 26 Z" {W}/>
  <path d="M37 50 L47 60 L64 39" fill="none" {B} stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>''',
}
for name, art in ppe.items():
    body = (f'<rect width="100" height="100" fill="#FFFFFF"/>\n'
            f'<circle cx="50" cy="50" r="48" fill="{BLUE}"/>\n'
            f'<circle cx="50" cy="50" r="45" fill="none" stroke="#FFFFFF" stroke-width="1.5"/>{art}')
    write(name, 50, 50, body, '0 0 100 100')

# --- small edit buttons: a white plus on a blue disc ---
def plus(name, size, background):
    body = (f'<rect width="36" height="36" fill="{background}"/>\n'
            f'<circle cx="18" cy="18" r="16" fill="{BLUE}" stroke="#FFFFFF" stroke-width="1.5"/>\n'
            f'<path d="M18 9 L18 27 M9 18 L27 18" stroke="#FFFFFF" stroke-width="4.5" stroke-linecap="round"/>')
    write(name, size, size, body, '0 0 36 36')
plus('BLUE_PLUS_ON_WHT', 36, '#FFFFFF')
plus('BLUE_PLUS_ON_BLK', 36, '#000000')
plus('BLUE_PLUS_ON_BLK_SMALL', 20, '#000000')

# --- activity buttons: a tile in the activity's colour; checked tiles are filled and carry a tick ---
COLOURS = ['#D22D20', '#005FAE', '#F37321', '#9FCC3B', '#68408D', '#00B7AF']
MOUSE = '''<g id="mouse">
  <path d="M-32 4 Q-46 16 -38 30" fill="none" stroke="INK" stroke-width="5" stroke-linecap="round"/>
  <ellipse cx="0" cy="0" rx="34" ry="22" fill="INK"/>
  <path d="M22 -14 Q40 -14 50 2 Q40 12 22 12 Z" fill="INK"/>
  <circle cx="22" cy="-20" r="10" fill="INK"/>
  <circle cx="22" cy="-20" r="5" fill="BG"/>
  <circle cx="36" cy="-4" r="3" fill="BG"/>
</g>'''
def activity_art(n, ink, bg):
    if n == 1:  # cage change: a cage with an exchange arrow above
        return f'''
  <path d="M46 30 L114 30 M46 30 L56 22 M46 30 L56 38 M114 30 L104 22 M114 30 L104 38" fill="none" stroke="{ink}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>
  <rect x="30" y="50" width="100" height="14" rx="4" fill="{ink}"/>
  <rect x="38" y="64" width="84" height="62" fill="none" stroke="{ink}" stroke-width="7"/>
  <path d="M55 64 L55 126 M72 64 L72 126 M89 64 L89 126 M106 64 L106 126" stroke="{ink}" stroke-width="5"/>
  <rect x="34" y="122" width="92" height="10" rx="3" fill="{ink}"/>'''
    if n == 2:  # food, water and health: a water drop and a medical cross
        return f'''
  <path d="M60 34 C60 34 32 72 32 92 A28 28 0 0 0 88 92 C88 72 60 34 60 34 Z" fill="{ink}"/>
  <path d="M46 94 A14 14 0 0 0 58 108" fill="none" stroke="{bg}" stroke-width="5" stroke-linecap="round"/>
  <path d="M104 70 L120 70 L120 90 L140 90 L140 106 L120 106 L120 126 L104 126 L104 106 L84 106 L84 90 L104 90 Z" fill="{ink}"/>'''
    if n == 3:  # cleaning: a spray bottle
        return f'''
  <path d="M58 40 L98 40 L104 52 L88 58 L66 58 L58 50 Z" fill="{ink}"/>
  <path d="M98 43 L112 43 L112 51 L102 51" fill="{ink}"/>
  <path d="M70 58 L62 76" stroke="{ink}" stroke-width="6" stroke-linecap="round"/>
  <rect x="68" y="58" width="22" height="14" fill="{ink}"/>
  <path d="M60 72 L98 72 L104 128 Q104 134 98 134 L60 134 Q54 134 54 128 Z" fill="{ink}"/>
  <rect x="66" y="92" width="26" height="22" rx="3" fill="{bg}"/>
  <circle cx="124" cy="38" r="4" fill="{ink}"/><circle cx="132" cy="50" r="4" fill="{ink}"/>
  <circle cx="122" cy="56" r="3.5" fill="{ink}"/><circle cx="134" cy="30" r="3.5" fill="{ink}"/>
  <circle cx="138" cy="64" r="3" fill="{ink}"/>'''
    if n == 4:  # breeding and weaning: a mouse and its young
        mouse = MOUSE.replace('INK', ink).replace('BG', bg)
        return f'''
  <defs>{mouse}</defs>
  <use xlink:href="#mouse" transform="translate(70 70)"/>
  <use xlink:href="#mouse" transform="translate(98 114) scale(0.55)"/>'''
    if n == 5:  # procedures: a syringe
        return f'''
  <g transform="rotate(-45 80 80)">
    <path d="M18 80 L40 80" stroke="{ink}" stroke-width="3.5" stroke-linecap="round"/>
    <rect x="40" y="74" width="8" height="12" fill="{ink}"/>
    <rect x="48" y="64" width="62" height="32" rx="3" fill="none" stroke="{ink}" stroke-width="6"/>
    <rect x="51" y="67" width="30" height="26" fill="{ink}"/>
    <path d="M62 64 L62 74 M74 64 L74 74 M86 64 L86 74 M98 64 L98 74" stroke="{ink}" stroke-width="3"/>
    <rect x="110" y="58" width="6" height="44" rx="2" fill="{ink}"/>
    <path d="M116 80 L134 80" stroke="{ink}" stroke-width="7"/>
    <rect x="134" y="64" width="8" height="32" rx="3" fill="{ink}"/>
  </g>'''
    if n == 6:  # other: a clipboard
        return f'''
  <rect x="44" y="38" width="72" height="96" rx="8" fill="none" stroke="{ink}" stroke-width="7"/>
  <rect x="62" y="28" width="36" height="20" rx="5" fill="{ink}"/>
  <path d="M58 70 L102 70 M58 88 L102 88 M58 106 L88 106" stroke="{ink}" stroke-width="7" stroke-linecap="round"/>'''

for n in range(1, 7):
    colour = COLOURS[n - 1]
    up = (f'<rect width="160" height="160" fill="#000000"/>\n'
          f'<rect x="4" y="4" width="152" height="152" rx="20" fill="#262626" stroke="{colour}" stroke-width="6"/>'
          + activity_art(n, colour, '#262626'))
    write(f'ACTIVITY_{n:02d}', 160, 160, up)
    ck = (f'<rect width="160" height="160" fill="#000000"/>\n'
          f'<rect x="4" y="4" width="152" height="152" rx="20" fill="{colour}" stroke="#FFFFFF" stroke-width="6"/>'
          + activity_art(n, '#FFFFFF', colour) +
          f'\n  <circle cx="134" cy="134" r="19" fill="#FFFFFF"/>'
          f'\n  <path d="M124 134 L131 142 L145 125" fill="none" stroke="{colour}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>')
    write(f'ACTIVITY_{n:02d}_CK', 160, 160, ck)

# --- the time-history view's button on the grey header ---
hist = '''<rect width="94" height="75" fill="#454446"/>
<rect x="14" y="5" width="66" height="46" rx="6" fill="#FFFFFF"/>
<path d="M22 13 L22 43 L73 43" fill="none" stroke="#454446" stroke-width="2.5"/>
<path d="M24 36 L33 28 L41 32 L50 20 L58 26 L70 16" fill="none" stroke="#D22D20" stroke-width="3" stroke-linejoin="round"/>
<path d="M24 40 L34 37 L44 39 L54 33 L62 35 L70 31" fill="none" stroke="#005FAE" stroke-width="3" stroke-linejoin="round"/>
<text x="47" y="69" text-anchor="middle" font-family="Liberation Sans" font-weight="bold" font-size="14" fill="#FFFFFF">PLOTS</text>'''
write('HistoryUp_Icon', 94, 75, hist)
