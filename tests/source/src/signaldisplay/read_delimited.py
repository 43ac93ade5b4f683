#!/usr/bin/env python3
"""Reads an export file with Python's csv module and prints its rows as JSON.

Usage: read_delimited.py FILE DELIMITER
DELIMITER is "tab", "semicolon" or "blank". Double quotes enclose a field and a
doubled quote inside one stands for one quote, as csv reads them.
"""

import csv
import json
import sys

DELIMITERS = {"tab": "\t", "semicolon": ";", "blank": " "}


def main():
    path, delimiter = sys.argv[1], DELIMITERS[sys.argv[2]]
    with open(path, newline="", encoding="utf-8") as stream:
        rows = list(csv.reader(stream, delimiter=delimiter, quotechar='"', doublequote=True))
    json.dump(rows, sys.stdout)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
