#!/usr/bin/env python3
"""Writes laser configuration files with Python's configparser into the folder
given as the only argument, as another tool would write them: blanks around
"=", values in single quotes, names with further dots, an ending in other
letter case, a file without description."""

import configparser
import os
import sys


def write(folder, name, sections):
    parser = configparser.ConfigParser(interpolation=None)
    for section, values in sections.items():
        parser[section] = values
    with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as handle:
        parser.write(handle)


def main():
    folder = sys.argv[1]
    settings = {"laser1:dl:cc": {"current-set": "85.5", "enabled": "#t"}}
    write(folder, "quoted.laserconf", {
        "general": {"format": "3"},
        "description": {
            "product-name": "'DL pro 0815'",
            "date": "'2021-03-04 10:11:12'",
            "caption": "'Day one'",
        },
        **settings,
    })
    write(folder, "my.conf.v2.laserconf", {
        "description": {
            "product-name": "DL pro 0815",
            "date": "2020-01-01",
            "caption": "dots",
        },
        **settings,
    })
    write(folder, "mixed.LaserConf", {
        "description": {"product-name": "DL pro 0815", "date": "2030-01-01", "caption": "case"},
    })
    write(folder, "nogroup.laserconf", {"general": {"format": "3"}, **settings})
    write(folder, "partial.laserconf", {
        "description": {"date": "'2019-12-31'"},
    })


if __name__ == "__main__":
    main()
