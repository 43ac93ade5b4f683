#!/usr/bin/env python3
"""Writes the parameter trace's default configuration, compiled in as ":/config/parameter_trace.ini".

The file is a QSettings INI file: the plot's background, the grid's two pens, and one group per curve
label with the key "CurvePen". The labels are read from the catalogues (every row(<path>, "<label>")
call in src/parametertracecatalogues.cpp); each gets a group as it stands, and a label of the laser
catalogue also one with each of the prefixes "L1 " to "L4 " that it gets when the controller has more
than one laser head, all with the same pen. The labels below have pens of their own; every other label gets the next colour of a sober
palette, in the order the labels first appear in the catalogues.

Values are written the way QSettings writes them: "@Variant(...)" around the QDataStream bytes
(stream version Qt 4.0) of the QColor or QPen, with QSettings' escapes.

Usage: generate_parameter_trace_ini.py CATALOGUE_SOURCE OUTPUT_FILE
"""

import os
import re
import struct
import sys

LABEL_PREFIXES = ["", "L1 ", "L2 ", "L3 ", "L4 "]

BACKGROUND = (47, 47, 47)
GRID_MAJOR = ((134, 134, 134), 0.5, "solid")
GRID_MINOR = ((85, 85, 85), 0.5, "dot")

# label: (colour, width); width 0 is a one-pixel cosmetic line.
OWN_PENS = {
    "DL Locked": ((0, 255, 0), 0),
    "SHG Locked": ((128, 255, 128), 0),
    "FHG Locked": ((192, 255, 192), 0),
    "Air Pressure (mbar)": ((0, 255, 255), 1),
    "Fine 1 (V)": ((50, 50, 50), 0),
    "Fine 2 (V)": ((80, 80, 80), 0),
    "Fast 3 (V)": ((110, 110, 110), 0),
    "Fast 4 (V)": ((140, 140, 140), 0),
    "TC Set Temperature (\u00b0C)": ((170, 0, 0), 0),
    "TC Temperature (\u00b0C)": ((255, 0, 0), 0),
    "CC Current (mA)": ((0, 85, 255), 0),
    "SHG Power (mW)": ((0, 0, 255), 0),
}

# Muted colours that stay readable on the dark background.
PALETTE = [
    (230, 159, 0),
    (86, 180, 233),
    (0, 158, 115),
    (240, 228, 66),
    (204, 121, 167),
    (213, 94, 0),
    (153, 153, 255),
    (255, 178, 102),
    (102, 204, 204),
    (204, 204, 102),
    (178, 102, 255),
    (255, 153, 153),
    (153, 204, 102),
    (200, 200, 200),
    (255, 204, 229),
    (102, 153, 204),
]

QT_COLOR_TYPE = 67  # QMetaType::QColor in a Qt 4.0 stream
QT_PEN_TYPE = 77  # QMetaType::QPen in a Qt 4.0 stream
PEN_STYLES = {"solid": 1, "dot": 3}
DASH_PATTERNS = {"solid": [], "dot": [1.0, 2.0]}
SQUARE_CAP = 0x10
BEVEL_JOIN = 0x40
SOLID_PATTERN = 1
RGB_SPEC = 1


def catalogue_labels(source):
    """(label, per laser) of every row(...) call, in the order the labels first appear; per laser is
    true for the rows of laserTraceCatalogue, whose labels also come with the prefixes L1 to L4."""
    source = re.sub(r"//[^\n]*", "", source)
    starts = [(match.start(), match.group(1))
              for match in re.finditer(r"QList<TraceParameterEntry>\s+(\w+)\s*\(", source)]
    labels = {}
    for index, (start, function) in enumerate(starts):
        end = starts[index + 1][0] if index + 1 < len(starts) else len(source)
        for match in re.finditer(r'\brow\([^;]*?"((?:[^"\\]|\\.)*)"\s*\)\s*;', source[start:end], re.S):
            label = match.group(1)
            labels[label] = labels.get(label, False) or function == "laserTraceCatalogue"
    return list(labels.items())


def color_bytes(rgb):
    red, green, blue = rgb
    return struct.pack(">bHHHHH", RGB_SPEC, 0xFFFF, red * 0x101, green * 0x101, blue * 0x101, 0)


def variant_color(rgb):
    return struct.pack(">I", QT_COLOR_TYPE) + color_bytes(rgb)


def variant_pen(rgb, width, style="solid"):
    pattern = DASH_PATTERNS[style]
    data = struct.pack(">I", QT_PEN_TYPE)
    data += struct.pack(">B", PEN_STYLES[style] | SQUARE_CAP | BEVEL_JOIN)
    data += struct.pack(">d", float(width))
    data += struct.pack(">B", SOLID_PATTERN) + color_bytes(rgb)
    data += struct.pack(">d", 2.0)  # miter limit
    data += struct.pack(">I", len(pattern)) + b"".join(struct.pack(">d", dash) for dash in pattern)
    return data


def escaped_value(data):
    """QSettings' escaping of a value string whose characters are the given bytes."""
    out = []
    needs_quotes = False
    escape_next_if_digit = False
    named = {7: "\\a", 8: "\\b", 12: "\\f", 10: "\\n", 13: "\\r", 9: "\\t", 11: "\\v"}
    for byte in data:
        char = chr(byte)
        if char in ";,=":
            needs_quotes = True
        if escape_next_if_digit and char in "0123456789abcdefABCDEF":
            out.append("\\x%x" % byte)
            continue
        escape_next_if_digit = False
        if byte == 0:
            out.append("\\0")
            escape_next_if_digit = True
        elif byte in named:
            out.append(named[byte])
        elif char in '"\\':
            out.append("\\" + char)
        elif byte <= 0x1F or byte >= 0x7F:
            out.append("\\x%x" % byte)
            escape_next_if_digit = True
        else:
            out.append(char)
    text = "".join(out)
    if needs_quotes or text.startswith(" ") or text.endswith(" "):
        text = '"' + text + '"'
    return text


def variant_text(data):
    return escaped_value(b"@Variant(" + data + b")")


def escaped_key(key):
    """QSettings' escaping of a group or key name."""
    out = []
    for char in key:
        code = ord(char)
        if char == "/":
            out.append("\\")
        elif char.isascii() and (char.isalnum() or char in "_-."):
            out.append(char)
        elif code <= 0xFF:
            out.append("%%%02X" % code)
        else:
            out.append("%%U%04X" % code)
    return "".join(out)


def ini_text(labels):
    lines = ["; Default look of the parameter trace. Generated by generate_parameter_trace_ini.py.", ""]
    lines += ["[Plot]", escaped_key("Appearance/BackgroundColor") + "=" + variant_text(variant_color(BACKGROUND)), ""]
    lines += [
        "[Grid]",
        "MajorPen=" + variant_text(variant_pen(*GRID_MAJOR)),
        "MinorPen=" + variant_text(variant_pen(*GRID_MINOR)),
        "",
    ]
    next_colour = 0
    for label, per_laser in labels:
        if label in OWN_PENS:
            rgb, width = OWN_PENS[label]
        else:
            rgb, width = PALETTE[next_colour % len(PALETTE)], 0
            next_colour += 1
        pen = "CurvePen=" + variant_text(variant_pen(rgb, width))
        for prefix in LABEL_PREFIXES if per_laser else [""]:
            lines += ["[" + escaped_key(prefix + label) + "]", pen, ""]
    return "\n".join(lines)


def main(arguments):
    if len(arguments) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(arguments[1], encoding="utf-8") as stream:
        labels = catalogue_labels(stream.read())
    if not labels:
        sys.stderr.write("no catalogue rows found in %s\n" % arguments[1])
        return 1
    missing = [label for label in OWN_PENS if label not in dict(labels)]
    if missing:
        sys.stderr.write("pens for labels the catalogues do not have: %s\n" % ", ".join(missing))
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(arguments[2])), exist_ok=True)
    with open(arguments[2], "w", encoding="latin-1", newline="\n") as stream:
        stream.write(ini_text(labels))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
