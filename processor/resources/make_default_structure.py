#!/usr/bin/env python3
"""Writes DefaultStructure.xml, the rack's built-in structure document, from the tables below.

The XML file is what the build embeds (see embed_structure.py); this script is how it was made
and how it is remade after a change of the tables:

    python3 processor/resources/make_default_structure.py > processor/resources/DefaultStructure.xml

Short keys throughout ("SHO" = "1"): reals are written as value x 100000, colours as real text.
"""

import sys
from xml.sax.saxutils import quoteattr

SCALE = 100000
ASPECT = 4.46097  # main view width / height

# Bands from the lowest up: the name on the main view and the range the band covers.
BANDS = [
    ("SUB", "20-125 Hz"),
    ("LOW", "125-250 Hz"),
    ("LOW MID", "250-500 Hz"),
    ("MID LOW", "500 Hz-1 kHz"),
    ("MID", "1-2 kHz"),
    ("MID HIGH", "2-4 kHz"),
    ("HIGH", "4-8 kHz"),
    ("HIGHER", "8-20 kHz"),
]

# Colours (ARGB).
C_BAND = 0xFF2FB5C8
C_BAND_BACK = 0x40206070
C_SOLO = 0xFFF0C020
C_SWITCH = 0xFF60D060
C_BYPASS = 0xFFE04040
# The faces of the switches while off: their own colour, muted, still light enough for the dark
# caption; on, a switch lights up in its full colour.
C_SOLO_OFF = 0xFF8C7F48
C_SWITCH_OFF = 0xFF5E8A5E
C_BYPASS_OFF = 0xFFA86A6A
C_META = 0xFF9080F0
C_TEXT = 0xFFE8E8E8
C_TEXT_DARK = 0xFF14181C  # captions on the switch faces

# The main view reads its box colours by slot: 7 the caption, 8 the value line; a curve box also
# 0 its back box, 1 and 2 its grid, 3 the fill under the curve, 4 the curve line, 5 the level bar,
# 6 the play-position lines and 12 the pen.
BAND_COLOURS = {
    0: C_BAND_BACK,
    1: 0xFF0C171C,
    2: 0xFF1A3038,
    3: 0x502FB5C8,
    4: C_BAND,
    5: 0x802FB5C8,
    6: 0x60FFFFFF,
    7: C_TEXT,
    8: C_TEXT,
    12: 0xFFFFFFFF,
}
# Display parameters of a band's curve box: grid on with its alpha and bottom darkening, level
# bar (alpha, corners, width, place), fill ramp, curve and line widths. Parameter 0, the back
# box's alpha, stays 0: the processor's highlight sets it (0.2) and clears it.
BAND_STYLE = {1: 0.05, 6: 1.0, 12: 0.6, 13: 0.2, 14: 0.1, 15: 0.6, 18: 0.2, 19: 0.8, 23: 0.35,
              24: 0.3, 26: 0.3, 27: 0.1}

# A switch box's display, alike for latching and momentary switches: muted while off, lit in
# full colour while on. Style 13 above 0.5 latches the switch (a click turns it on, the next
# one off); otherwise it is on only while held. Style 14 softens the face's edge by about two
# pixels. Colour 0 is the face while off, 1 the light while on (5 its rim), 7 the caption.
def latching_switch(g, off, on):
    g.style = {13: 1.0, 14: 0.2}
    g.colours = {0: off, 1: on, 5: on, 7: C_TEXT_DARK}


def momentary_switch(g):
    g.colours = {0: C_SWITCH_OFF, 1: C_SWITCH, 5: C_SWITCH, 7: C_TEXT_DARK}


# The lock views put a padlock (about 0.04 of the view's height, a little more with its shackle)
# on the centre of each lockable control: switch captions sit above the centre, clear of it. The
# caption's place is an offset from the box centre, in view heights: place = 0.5 + offset / 2.
def caption_above_centre(offset, size=0.14):
    return (0.5, 0.5 - offset / 2.0, size)


# A threshold knob: a dark cup with a light needle at the threshold, a scale of eleven ticks
# around it, and in the black ring between cup and scale a glowing arc of orbs that follows the
# band's level, thin while the band is gated and full while it passes, so that the level is seen
# against the threshold. Distances are in the knob's own units, where the knob box's edge is at
# 0.77: cup 0.33, black ring to 0.45, arc at 0.463, scale ticks 0.55 to 0.66.
THRESHOLD_COLOURS = {
    0: C_BAND,      # the arc's faint end
    1: 0xFF20262C,  # crown (under the cup)
    2: 0xFF262C33,  # cup
    4: 0xFFF4F4F4,  # needle
    6: 0xFF40D8F0,  # arc glow
    7: C_TEXT,      # caption
    8: C_BAND,      # value line
    9: 0xB0A0B0B8,  # scale ticks
}
THRESHOLD_STYLE = {
    9: 0.8,     # the cup, radius 0.33...
    11: 0.08,   # ...with a faint sheen
    30: 0.05,   # and a slightly lighter middle
    12: 0.2,    # needle from 0.1
    13: 0.9,    # to 0.45 of the needle's unit (1.45 knob units): inside the cup
    14: 0.2,    # needle width
    16: 0.2,    # up to 32 orbs over the whole arc
    17: 0.1,    # orb size while the band is gated (the band's gain adds to it)
    19: 0.0,    # orb glow: a steep fall-off keeps the glow on the arc
    21: 0.2,    # glow tone mapping
    32: 0.1,    # eleven scale ticks
    33: 0.06,   # tick thickness
    34: 0.1833,  # ticks from 0.55
    35: 0.22,   # to 0.66
    51: 0.5,    # the body pass's square: room for the needle at every size
    53: 0.5,    # a black disc under the cup, and no dark ring drawn over the arc
}

# Per-level colour numbers ("EC").
EC_EXCEPT = {7: 19, 8: 18}
EC_HIGH = [17, 16, 15, 14, 14, 13, 12, 12, 11, 10, 10, 9, 8, 8, 7, 6, 6, 5, 4, 4, 3, 2, 2, 1, 0, 0]
for i, v in enumerate(EC_HIGH):
    EC_EXCEPT[34 + i] = v

# The product module's parameters: (name, mode, display code, unit, default).
FX_PARAMS = []
for b in range(8):
    FX_PARAMS.append(("%d SUB" % b, 0, 0, 14, 1.0))
    FX_PARAMS.append(("%d SOLO" % b, 0, 3, 11, 0.0))
FX_PARAMS += [
    ("LR Link", 0, 3, 11, 0.0),
    ("GATE", 0, 2, 11, 0.0),
    ("CLEAN", 0, 2, 11, 0.0),
    ("QUELLAR", 0, 2, 11, 0.0),
    ("GENERAL", 0, 0, 7, 1.0),
    ("FUTUR1", 0, 0, 7, 0.0),
    ("FUTUR2", 0, 0, 7, 0.0),
    ("FUTUR3", 0, 0, 7, 0.0),
]
FX_PARAMS += [("META %d" % k, 6, 11, 11, 0.0) for k in range(1, 9)]
FX_PARAMS += [("Dry/Wet", 0, 0, 12, 1.0), ("On", 0, 3, 11, 1.0)]
assert len(FX_PARAMS) == 34


def solo_level(b):
    return 36 + 3 * (7 - b)


def label_level(b):
    return 37 + 3 * (7 - b)


def threshold_level(b):
    return 38 + 3 * (7 - b)


# Parent level of each FX parameter (None: no parent).
FX_PARENT = {}
for b in range(8):
    FX_PARENT[2 * b] = 29 - b
    FX_PARENT[2 * b + 1] = 21 - b
FX_PARENT.update({16: 13, 17: 12, 18: 11, 19: 10, 20: 9})
for k in range(8):
    FX_PARENT[24 + k] = 8 - k
FX_PARENT[32] = 0


def knob_place(i):
    """Place of parameter i inside the module's box: two rows of half-height knobs in 43
    columns, the switch and the dry/wet knob at the edges."""
    column_width = 0.78 / 43
    h = 0.5
    w = h / 10.9
    if i == 32:
        cx, cy = 43 * column_width + 0.1166, 0.5
    elif i == 33:
        cx, cy = 0.1166, 0.5
    else:
        cx = ((i >> 1) + 1) * 2 * column_width + 0.1166
        cy = 0.25 if i % 2 == 0 else 0.75
    return (cx - w / 2, cy - h / 2, w, h)


class Gen:
    """One generator element."""

    def __init__(self, ids, name, label):
        self.ids = ids
        self.name = name
        self.label = label
        self.mode = 0
        self.show = 0
        self.show_is = None
        self.forced = None
        self.unit = None
        self.default = None
        self.host = None  # (host index, preset slot, lock set)
        self.parent = None  # (level, generator)
        self.master = False
        self.place = None  # x, y, w, h inside its box
        self.master_place = None
        self.label_place = None  # x, y, text height
        self.colours = {}  # slot: ARGB
        self.style = {}  # display parameter index: value
        self.unit_place = None  # value line: x, y, text height, font
        self.shape = "rise"
        self.comment = None

    def attributes(self):
        # Texts must fit the 128-byte fields whole.
        assert len(self.name.encode()) < 128 and len(self.label.encode()) < 128, self.label
        a = []
        a += [("A", self.ids[0]), ("B", self.ids[1]), ("C", self.ids[2]), ("D", self.ids[3])]
        a += [("E", self.name), ("F", self.label)]
        if self.host is not None:
            a += [("GI", self.host[0]), ("GJ", self.host[1]), ("GJN", self.host[2])]
        if self.parent is not None:
            a += [("GA", self.parent[1]), ("GB", self.parent[0])]
        if self.master:
            a += [("L", 1)]
        a += [("O", self.mode), ("PN", self.show)]
        a += [("PO", self.show if self.show_is is None else self.show_is)]
        if self.forced is not None:
            a += [("PP", self.forced)]
        if self.unit is not None:
            a += [("PV", self.unit)]
        if self.default is not None and self.default != 0.0:
            v = real(self.default)
            a += [("PA", v), ("PB", v), ("PC", v), ("PD", v)]
        if self.place is not None:
            a += list(zip(("MA", "MB", "MC", "MD"), map(real, self.place)))
        if self.master_place is not None:
            a += list(zip(("NA", "NB", "NC", "ND"), map(real, self.master_place)))
        if self.label_place is not None:
            a += list(zip(("NE", "NF", "NG"), map(real, self.label_place)))
        if self.unit_place is not None:
            a += list(zip(("NI", "NJ", "NK", "NL"), map(real, self.unit_place)))
        colours = self.colours if isinstance(self.colours, dict) else dict(enumerate(self.colours))
        for i in sorted(colours):
            a += [("H%d" % i, colours[i])]
        for i in sorted(self.style):
            a += [("I%d" % i, real(self.style[i]))]
        return a


def real(v):
    return int(round(v * SCALE))


def shape_xml(kind, indent):
    # One straight segment: rising (0, 0)-(1, 1) or falling (0, 1)-(1, 0).
    y0, y1 = (0, SCALE) if kind == "rise" else (SCALE, 0)
    pad = "  " * indent
    return [
        pad + '<all_shapes HS="1">',
        pad + '  <SH0 nos="1" ST="0" SP="1" LI="0">',
        pad + '    <S0 a="0" b="%d" e="64" f="%d"/>' % (y0, y1),
        pad + "  </SH0>",
        pad + "</all_shapes>",
    ]


def element_xml(tag, gen, indent):
    pad = "  " * indent
    lines = []
    if gen.comment:
        lines.append(pad + "<!-- %s -->" % gen.comment)
    attrs = " ".join("%s=%s" % (k, quoteattr(str(v))) for k, v in gen.attributes())
    lines.append(pad + "<%s %s>" % (tag, attrs))
    lines += shape_xml(gen.shape, indent + 1)
    lines.append(pad + "</%s>" % tag)
    return lines


#==================================================================================================
# Editor layers.

LAYERS = [
    ("SG_BACK", "BACK", 7, (0.0, 0.0, 1.0, 1.0), [0xFF101418, 0xFF1C2228]),
    ("SG_FRONT", "FRONT", 8, (0.0, 0.0, 1.0, 1.0), [0x00000000, 0x30FFFFFF]),
    ("SG_PLAQUE", "PLAQUE 1", 9, (0.0, 0.0, 0.125, 1.0), [0xFF22282E, 0xFF3A444E]),
    ("SG_PLAQUE2", "PLAQUE 2", 10, (0.855, 0.0, 0.145, 1.0), [0xFF22282E, 0xFF3A444E]),
    ("SG_SUPERFORM1", "SUPERFORM 1", 12, (0.13, 0.0, 0.72, 0.06), [0x4040A0C0]),
    ("SG_SUPERFORM2", "SUPERFORM 2", 13, (0.13, 0.94, 0.72, 0.06), [0x4040A0C0]),
    ("SG_SUPERFORM3", "SUPERFORM 3", 14, (0.13, 0.0, 0.72, 1.0), [0x1840A0C0]),
]


def layer_gen(name, code, place, colours):
    g = Gen((0, 0, 0, 0), name, name)
    g.mode = 1
    g.show = code
    g.place = place
    g.colours = colours
    return g


#==================================================================================================
# Structure generators, one per level.

def structure_gens():
    gens = {}

    def add(level, name, label=None, comment=None):
        g = Gen((0, level, 0, 0), name + ":Quellar", label if label is not None else name)
        g.place = (0.0, 0.0, 0.05, 1.0)  # narrow enough that normalisation keeps the box
        g.comment = comment
        gens[level] = g
        return g

    # Levels 0 to 29: the parents of the module's parameters.
    g = add(0, "Dry/Wet", comment="level 0: module dry/wet, follows level 33")
    g.parent, g.unit, g.default, g.show = (33, 0), 12, 1.0, 5
    for k in range(8):
        level = 8 - k  # META 1 on level 8 down to META 8 on level 1
        g = add(level, "META %d" % (k + 1), "META %d::Free control %d." % (k + 1, k + 1),
                comment="level %d: meta control %d" % (level, k + 1))
        g.mode, g.show, g.unit, g.master = 6, 11, 11, True
        # In presets, not a host parameter: preset slots 21 (level 1) to 28 (level 8), no lock.
        g.host = (-1, 20 + level, -1)
        g.master_place = (0.862 + (k % 4) * 0.033, 0.64 + (k // 4) * 0.18, 0.031, 0.16)
        g.label_place = (0.5, 0.5, 0.08)
        g.colours = {0: C_META, 1: C_TEXT, 7: C_TEXT}
    g = add(9, "GENERAL", comment="level 9: amount of gating, follows level 33")
    g.parent, g.unit, g.default, g.show = (33, 0), 7, 1.0, 5
    for level, name, parent in ((10, "QUELLAR", 30), (11, "CLEAN", 31), (12, "GATE", 32)):
        g = add(level, name, comment="level %d: learn button, follows level %d" % (level, parent))
        g.parent, g.unit, g.show, g.show_is = (parent, 0), 11, 5, 2
    g = add(13, "LR Link", comment="level 13: inversion of the band gains, follows level 35")
    g.parent, g.unit, g.show, g.show_is = (35, 0), 11, 5, 3
    for j in range(8):
        b = 7 - j
        g = add(14 + j, "%d SOLO" % b,
                comment="level %d: solo of band %d, follows level %d" % (14 + j, b, solo_level(b)))
        g.parent, g.unit, g.show, g.show_is = (solo_level(b), 0), 11, 5, 3
    for j in range(8):
        b = 7 - j
        g = add(22 + j, "%d SUB" % b,
                comment="level %d: level of band %d, follows level %d" % (22 + j, b, label_level(b)))
        g.parent, g.unit, g.show, g.show_is = (label_level(b), 0), 14, 5, 0

    # Levels 30 to 59: the controls of the main view.
    band_left = 0.13
    band_width = 0.09
    switches = (
        (30, "QUELLAR", "TRANSIENT GATE", 20, 0.69,
         "Learns the transients of the signal: play the sound, then release."),
        (31, "CLEAN", "CLEANING GATE", 19, 0.37,
         "Learns a clean passage of the signal: play it, then release."),
        (32, "GATE", "NOISE GATE", 18, 0.05,
         "Learns the noise floor: play the noise alone, then release."),
    )
    for level, name, host_name, host, y, help_text in switches:
        g = add(level, name, "%s::%s" % (host_name, help_text),
                comment="level %d: %s (host parameter %d)" % (level, host_name, host))
        g.master, g.show, g.unit = True, 2, 11
        g.host = (host, host, 3)
        g.master_place = (0.01, y, 0.105, 0.26)
        # Momentary: every press is a new rising edge, so every press learns again.
        g.label_place = caption_above_centre(0.07)
        momentary_switch(g)
    g = add(33, "On", comment="level 33: on while not bypassed; drives dry/wet and gating")
    g.parent, g.unit, g.show, g.show_is = (34, 0), 11, 5, 0
    g.shape = "fall"
    g = add(34, "On", "BYPASS::Passes the signal through untouched.",
            comment="level 34: BYPASS (host parameter 17)")
    g.master, g.show, g.forced, g.unit = True, 3, 3, 11
    g.host = (17, 17, 3)
    g.master_place = (0.865, 0.34, 0.125, 0.24)
    g.label_place = caption_above_centre(0.065)
    latching_switch(g, C_BYPASS_OFF, C_BYPASS)
    g = add(35, "Gain", "GATE INVERT::Lets you hear only what the gate removes.",
            comment="level 35: GATE INVERT (host parameter 16)")
    g.master, g.show, g.unit = True, 3, 11
    g.host = (16, 16, 3)
    g.master_place = (0.865, 0.05, 0.125, 0.24)
    g.label_place = caption_above_centre(0.065)
    latching_switch(g, C_SWITCH_OFF, C_SWITCH)

    # A band's column, top to bottom: the band display with the band's name, the threshold knob
    # with its caption and value under it, the solo switch. The main view gives the mouse to the
    # first box under it in drawing order, and the band displays are drawn before the knobs and
    # switches: the display ends above the knob's circle (its radius is 0.3 of the knob's width,
    # 0.12 of the view's height here) so that each control answers, and explains, itself.
    display_h = 0.29
    knob_h = 0.40
    knob_w = knob_h / ASPECT
    knob_cy = 0.46
    assert knob_cy - 0.3 * knob_h > display_h + 0.01
    solo_y, solo_h = 0.75, 0.2

    for b in range(8):
        band, span = BANDS[b]
        x0 = band_left + band_width * b
        g = add(solo_level(b), "%d SOLO" % b, "SOLO::Listen to the %s band alone." % span,
                comment="level %d: solo of band %d (host parameter %d)"
                % (solo_level(b), b, 2 * b + 1))
        g.master, g.show, g.unit = True, 3, 11
        g.host = (2 * b + 1, 2 * b + 1, 1)
        g.master_place = (x0 + 0.015, solo_y, 0.06, solo_h)
        g.label_place = caption_above_centre(0.06, 0.12)
        latching_switch(g, C_SOLO_OFF, C_SOLO)

        g = add(label_level(b), "%d SUB" % b, "%s:BAND%d::%s" % (band, b, span),
                comment="level %d: display of band %d, follows level %d"
                % (label_level(b), b, threshold_level(b)))
        # Mirrors its threshold and, driving exactly one parameter, carries the band display.
        g.parent = (threshold_level(b), 0)
        g.mode, g.master, g.show, g.unit = 4, True, 5, 14
        g.master_place = (x0, 0.0, band_width, display_h)
        # The band name near the top of its column, at 0.08 of the view's height.
        g.label_place = (0.5, 0.5 + (0.08 - display_h / 2) / 2, 0.14)
        g.colours = dict(BAND_COLOURS)
        g.style = dict(BAND_STYLE)

        g = add(threshold_level(b), "%d SUB" % b,
                "*%s Thr:WTSAL%d::Threshold of the %s band: what stays below it is gated."
                % (band, b, span),
                comment="level %d: threshold of band %d (host parameter %d)"
                % (threshold_level(b), b, 2 * b))
        g.master, g.show, g.unit = True, 0, 14
        g.host = (2 * b, 2 * b, 0)
        g.master_place = (x0 + (band_width - knob_w) / 2, knob_cy - knob_h / 2, knob_w, knob_h)
        # Caption and value line under the knob's scale.
        g.label_place = (0.5, 0.5 + (0.675 - knob_cy) / 2, 0.1)
        g.unit_place = (0.5, 0.5 + (0.715 - knob_cy) / 2, 0.1, 0.0)
        g.colours = dict(THRESHOLD_COLOURS)
        g.style = dict(THRESHOLD_STYLE)

    assert sorted(gens) == list(range(60))
    return [gens[i] for i in range(60)]


def fx_gens():
    gens = []
    for i, (name, mode, show, unit, default) in enumerate(FX_PARAMS):
        g = Gen((0, -1, 0, i), name + ":Quellar", name)
        g.mode, g.show, g.unit, g.default = mode, show, unit, default
        g.place = knob_place(i)
        if i in FX_PARENT:
            g.parent = (FX_PARENT[i], 0)
        g.comment = "parameter %d" % i + (
            ", follows level %d" % FX_PARENT[i] if i in FX_PARENT else "")
        gens.append(g)
    return gens


def main():
    out = []
    out.append('<?xml version="1.0" encoding="UTF-8"?>')
    out.append("<!-- The rack's built-in structure document. Made by make_default_structure.py;")
    out.append("     the build embeds it as the Base64 text of a binary XML chunk. -->")
    out.append("<DFX>")
    out.append("  <ALL_FX>")
    out.append("    <!-- Editor layers. -->")
    for tag, name, code, place, colours in LAYERS:
        out += element_xml(tag, layer_gen(name, code, place, colours), 2)

    out.append("    <!-- The FX chain: one product module (type 12) with its 34 parameters. -->")
    out.append("    <FXC>")
    out.append('      <FXCHAIN A="1">')
    out.append('        <FX0 A="0" B="-1" C="0" D="12">')
    for i, g in enumerate(fx_gens()):
        out += element_xml("SG%d" % i, g, 5)
    out.append("        </FX0>")
    out.append("      </FXCHAIN>")
    out.append("    </FXC>")

    gens = structure_gens()
    out.append("    <!-- The structure: one generator per level. -->")
    out.append("    <SGC>")
    out.append("      <SGCHAIN>")
    out.append('        <Structure As="60" Bc="0" Cc="0" Db="0">')
    for i, g in enumerate(gens):
        out += element_xml("SG%d" % i, g, 5)
    out.append("        </Structure>")
    out.append("      </SGCHAIN>")
    out.append("    </SGC>")

    out.append("    <!-- Editor settings and the per-level tables. -->")
    pgui = [("SHO", 1), ("A", real(ASPECT)), ("B", 1), ("C", 0), ("D", 25), ("F", 2),
            ("G", real(0.75)), ("H", "QORV Quellar")]
    for level, g in enumerate(gens):
        pgui += [("EP%d" % level, real(13.0)), ("EC%d" % level, EC_EXCEPT.get(level, 21)),
                 ("ES%d" % level, 1), ("EN%d" % level, g.name)]
    out.append("    <PGUI")
    for k, v in pgui:
        out.append("      %s=%s" % (k, quoteattr(str(v))))
    out.append("    />")
    out.append("  </ALL_FX>")
    out.append("</DFX>")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
