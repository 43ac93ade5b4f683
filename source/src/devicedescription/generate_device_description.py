#!/usr/bin/env python3
"""Writes the controller's device description from its templates.

The skeleton templates/device-control.xml.in holds the controller's own objects. Each repeated unit
(a laser head, a locking board) has one template in which @N@ stands for the unit's number; it is
written once per number in place of the skeleton's <!-- @UNITS@ --> comment.

Usage: generate_device_description.py TEMPLATE_DIR OUTPUT_FILE
"""

import os
import sys
import xml.etree.ElementTree as ElementTree

SKELETON = "device-control.xml.in"
UNITS_MARK = "<!-- @UNITS@ -->"
NUMBER_MARK = "@N@"

# (template, unit numbers), in the order the units appear in the description.
UNITS = [
    ("laser-head.xml", range(1, 5)),
    ("pdh.xml", range(1, 3)),
    ("pfd.xml", range(1, 5)),
    ("zorf.xml", range(1, 5)),
]


def read(path):
    with open(path, encoding="utf-8") as stream:
        return stream.read()


def indented(text, indent):
    return "".join(indent + line if line.strip() else line for line in text.splitlines(keepends=True))


def unit_text(template_dir, template, number):
    """The unit's subsystem element with its number; the template's leading comment is left out."""
    text = read(os.path.join(template_dir, template))
    start = text.find("<subsystem")
    if start < 0:
        raise ValueError(f"{template}: no <subsystem> element in the template")
    body = text[start:]
    if NUMBER_MARK not in body:
        raise ValueError(f"{template}: no {NUMBER_MARK} in the template")
    return body.replace(NUMBER_MARK, str(number))


def generate(template_dir):
    skeleton = read(os.path.join(template_dir, SKELETON))
    lines = skeleton.splitlines(keepends=True)
    marks = [i for i, line in enumerate(lines) if line.strip() == UNITS_MARK]
    if len(marks) != 1:
        raise ValueError(f"{SKELETON}: expected one line holding {UNITS_MARK}, found {len(marks)}")
    mark = marks[0]
    indent = lines[mark][: len(lines[mark]) - len(lines[mark].lstrip())]

    units = []
    for template, numbers in UNITS:
        for number in numbers:
            text = unit_text(template_dir, template, number)
            if not text.endswith("\n"):
                text += "\n"
            units.append(indented(text, indent))
    header = indent + "<!-- Generated from the unit templates; edit those, not this file. -->\n"
    document = "".join(lines[:mark]) + header + "\n".join(units) + "".join(lines[mark + 1:])

    ElementTree.fromstring(document.encode("utf-8"))  # raises ParseError for text that is not well-formed
    return document


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    template_dir, output = argv[1], argv[2]
    try:
        document = generate(template_dir)
    except (OSError, ValueError, ElementTree.ParseError) as error:
        sys.stderr.write(f"generate_device_description: {error}\n")
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    temporary = output + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="\n") as stream:
        stream.write(document)
    os.replace(temporary, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
