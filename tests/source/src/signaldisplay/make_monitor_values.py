#!/usr/bin/env python3
"""Values of the monitor's byte-array parameters, packed with struct
independently of the C++ code, for the data-path tests of the signal monitor.

Prints one JSON object: value name -> hex text of the value's bytes.
"""

import json
import struct


def floats(*values):
    return struct.pack("<%df" % len(values), *values)


def block(tag, payload, length=None):
    digits = str(len(payload) if length is None else length).encode()
    return tag + digits + b"\x00" + payload


def record(x, y, kind):
    return struct.pack("<ffb", x, y, kind)


VALUES = {
    # Scope data: four samples on both channels, then five on channel 1
    # only, then five on channel 2.
    "x4_y4_Y4": block(b"x", floats(0, 1, 2, 3)) + block(b"y", floats(10, 11, 12, 13))
                + block(b"Y", floats(20, 21, 22, 23)),
    "x5_y5": block(b"x", floats(0, 1, 2, 3, 4)) + block(b"y", floats(30, 31, 32, 33, 34)),
    "x5_Y5": block(b"x", floats(0, 1, 2, 3, 4)) + block(b"Y", floats(40, 41, 42, 43, 44)),
    # A channel 1 block of 4001 bytes: no whole number of floats.
    "x5_y4001": block(b"x", floats(0, 1, 2, 3, 4)) + block(b"y", b"\x01" * 4001),
    "x5_y5_other": block(b"x", floats(0, 1, 2, 3, 4)) + block(b"y", floats(50, 51, 52, 53, 54)),
    # Candidates with a lock point, then a value with a tracking point only.
    "candidates": block(b"c", record(1.0, 2.0, 1) + record(3.0, 4.0, 2)) + block(b"l", record(5.0, 6.0, 3)),
    "tracking_only": block(b"t", record(7.0, 8.0, 4)),
    # Background traces.
    "bg_x3_y3": block(b"x", floats(1, 2, 3)) + block(b"y", floats(4, 5, 6)),
    "bg_y4001": block(b"x", floats(1, 2, 3)) + block(b"y", b"\x02" * 4001),
    # A good trace followed by a block whose length is negative: the trace
    # stands, the reader stops.
    "bg_then_negative": block(b"x", floats(1, 2)) + block(b"y", floats(7, 8))
                        + b"y-8\x00" + floats(9, 9),
    # Lengths the reader cannot take: negative, beyond the value, missing.
    "bg_negative": b"y-8\x00" + floats(9, 9),
    "bg_oversized": b"y999999999\x00" + floats(9, 9),
    "bg_missing_length": b"y\x00" + floats(9, 9),
}

print(json.dumps({name: value.hex() for name, value in VALUES.items()}))
