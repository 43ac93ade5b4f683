#!/usr/bin/env python3
"""Reference results for the SMC scan records, read from and written as JSON.

Input on stdin: {"decode": [hex byte strings], "plateaus": [{"points": [[x, y]...],
"values": [bounds...]}], "selections": [[centre piezo, centre error, width, slope]]}.
Output on stdout: the same keys with the results; every number is written with
float.hex(), which keeps NaN, infinities and every bit of a double.
"""
import json
import sys

import numpy


def hexed(values):
    return [float(v).hex() for v in values]


def decode(text):
    raw = bytes.fromhex(text)
    return hexed(numpy.frombuffer(raw[:len(raw) // 4 * 4], '<f4').astype(float))


def plateau(case):
    values = case["values"]
    pairs = [(values[i], values[i + 1]) for i in range(0, len(values) - 1, 2)]
    selected = []
    for a, b in pairs:
        low, high = min(a, b), max(a, b)
        for x, y in case["points"]:
            if low <= x <= high:
                selected.append([x, y])
    return [hexed(p) for p in selected]


def selection(case):
    centre, error, width, slope = case
    h = width * 0.5
    return [hexed([centre - h, error - h * slope]), hexed([centre + h, error + h * slope])]


def main():
    request = json.load(sys.stdin)
    json.dump({
        "decode": [decode(t) for t in request.get("decode", [])],
        "plateaus": [plateau(c) for c in request.get("plateaus", [])],
        "selections": [selection(c) for c in request.get("selections", [])],
    }, sys.stdout)


if __name__ == "__main__":
    main()
