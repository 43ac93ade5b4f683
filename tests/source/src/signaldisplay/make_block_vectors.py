#!/usr/bin/env python3
"""Byte vectors of tagged data blocks, with the results the reader, the
lock-point records and the dispatch to a monitor's handlers must give.

Every value is packed here with struct, independently of the C++ code, and
every expected result is stated from the way the value was built. The test
program runs this script and reads one JSON document from its standard output:

  {"cases": [{"name", "value" (hex),
              "blocks": [{"tag", "typeIndex", "blockOffset", "payloadOffset",
                          "payloadLength", "payload" (hex),
                          "records": [[x, y, type], ...]}],
              "dispatch": {"x", "y", "Y": values or null (unchanged),
                           "lockPoints", "trackingPoints", "candidates":
                           [[x, y, type], ...]}}]}

The dispatch starts from the vectors [9.0] and empty lock-point lists.
"""

import json
import struct
import sys

TYPE_INDEX = {b"x": 0, b"y": 1, b"Y": 2, b"l": 3, b"c": 4, b"s": 5, b"t": 6,
              b"a": 7, b"A": 8, b"b": 9, b"B": 10, b"i": 11}


def f32(value):
    """The double that a float32 of value widens to."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def floats(*values):
    return struct.pack("<%df" % len(values), *values)


def record(x, y, kind):
    return struct.pack("<ffb", x, y, kind)


def raw_record(x, y, kind_byte):
    return struct.pack("<ffB", x, y, kind_byte)


class Block:
    """One block as it is packed, with the records a reader must find in it."""

    def __init__(self, tag, payload, digits=None, records=()):
        self.tag = tag
        self.payload = payload
        self.digits = digits if digits is not None else str(len(payload)).encode()
        self.records = [[f32(x), f32(y), k] for (x, y, k) in records]

    def bytes(self):
        return self.tag + self.digits + b"\x00" + self.payload


class Case:
    def __init__(self, name):
        self.name = name
        self.value = b""
        self.blocks = []
        self.dispatch = {"x": None, "y": None, "Y": None,
                         "lockPoints": [], "trackingPoints": [], "candidates": []}

    def add(self, block, kept=True):
        """Appends the block; kept: the parser returns it."""
        if kept:
            self.blocks.append({
                "tag": block.tag[0],
                "typeIndex": TYPE_INDEX.get(block.tag, 12),
                "blockOffset": len(self.value),
                "payloadOffset": len(self.value) + 1 + len(block.digits) + 1,
                "payloadLength": len(block.payload),
                "payload": block.payload.hex(),
                "records": block.records,
            })
        self.value += block.bytes()
        return self

    def tail(self, data):
        """Bytes behind the last kept block that the parser ignores."""
        self.value += data
        return self

    def expect(self, **dispatch):
        for key, value in dispatch.items():
            self.dispatch[key] = value
        return self

    def json(self):
        return {"name": self.name, "value": self.value.hex(),
                "blocks": self.blocks, "dispatch": self.dispatch}


def cases():
    out = []
    scope = Block(b"x", floats(0.0, 0.5, 1.0))

    out.append(Case("empty value"))

    out.append(Case("zero length block").add(Block(b"x", b"")).add(Block(b"a", b""))
               .expect(x=[]))

    # A length field of nine digits is read; ten digits end the parsing.
    out.append(Case("nine length digits")
               .add(Block(b"y", floats(1.5, -2.0), digits=b"000000008"))
               .expect(y=[1.5, -2.0]))
    out.append(Case("ten length digits")
               .add(scope)
               .add(Block(b"y", floats(1.5, -2.0), digits=b"0000000008"), kept=False)
               .add(Block(b"Y", floats(3.0)), kept=False)
               .expect(x=[0.0, 0.5, 1.0]))
    out.append(Case("nine digits longer than the value")
               .add(scope)
               .tail(b"y999999999\x00" + floats(1.0))
               .expect(x=[0.0, 0.5, 1.0]))

    # Truncations anywhere in the last block keep the blocks before it.
    full = Block(b"Y", floats(4.0, 5.0, 6.0))
    whole = full.bytes()
    for cut, what in ((1, "behind the tag"), (2, "inside the length"),
                      (4, "behind the 0x00"), (9, "inside the payload"),
                      (len(whole) - 1, "one byte short")):
        out.append(Case("truncated " + what)
                   .add(scope).add(Block(b"y", floats(7.0)))
                   .tail(whole[:cut])
                   .expect(x=[0.0, 0.5, 1.0], y=[7.0]))
    out.append(Case("not truncated").add(scope).add(Block(b"y", floats(7.0))).add(full)
               .expect(x=[0.0, 0.5, 1.0], y=[7.0], Y=[4.0, 5.0, 6.0]))
    out.append(Case("a non-digit in the length")
               .add(scope).tail(b"y1z\x00" + b"\x00" * 40)
               .expect(x=[0.0, 0.5, 1.0]))
    out.append(Case("no length digits")
               .add(scope).tail(b"y\x00" + floats(1.0))
               .expect(x=[0.0, 0.5, 1.0]))

    # "s" and tags outside the table are parsed and skipped.
    out.append(Case("s and unknown tags")
               .add(Block(b"s", b"status text"))
               .add(Block(b"?", b"\x01\x02"))
               .add(Block(b"\xff", b""))
               .add(Block(b"X", floats(1.0)))
               .add(Block(b"i", struct.pack("<ii", 1024, 452)))
               .add(scope)
               .expect(x=[0.0, 0.5, 1.0]))

    # Lock candidates: 27 bytes are three records, 30 bytes the same three.
    three = [(1.0, 10.0, 1), (2.5, -20.0, 2), (-3.25, 30.5, 4)]
    payload27 = b"".join(record(*r) for r in three)
    assert len(payload27) == 27
    out.append(Case("candidates of 27 bytes")
               .add(Block(b"c", payload27, records=three))
               .expect(candidates=[[f32(x), f32(y), k] for x, y, k in three]))
    out.append(Case("candidates of 30 bytes")
               .add(Block(b"c", payload27 + b"\x04\x04\x04", records=three))
               .expect(candidates=[[f32(x), f32(y), k] for x, y, k in three]))

    # A record with type byte 5 or 0xFF ends the list.
    for bad in (5, 0xFF):
        payload = record(1.0, 2.0, 3) + raw_record(4.0, 5.0, bad) + record(6.0, 7.0, 1)
        out.append(Case("candidates ending at type byte %d" % bad)
                   .add(Block(b"c", payload, records=[(1.0, 2.0, 3)]))
                   .expect(candidates=[[1.0, 2.0, 3]]))

    # Two "y" blocks: the second wins.
    out.append(Case("two y blocks")
               .add(Block(b"y", floats(1.0, 2.0, 3.0)))
               .add(Block(b"Y", floats(8.0)))
               .add(Block(b"y", floats(0.1, 0.2)))
               .expect(y=[f32(0.1), f32(0.2)], Y=[8.0]))

    # Float blocks of 10, 0 and 12 bytes.
    out.append(Case("float block of 10 bytes").add(Block(b"x", b"\x00" * 10)))
    out.append(Case("float block of 0 bytes").add(Block(b"x", b"")).expect(x=[]))
    out.append(Case("float block of 12 bytes")
               .add(Block(b"x", floats(1e-9, 123456789.0, -0.1)))
               .expect(x=[f32(1e-9), f32(123456789.0), f32(-0.1)]))

    # Lock points: 8 bytes are none, 18 bytes pass the first record only.
    out.append(Case("lock point of 8 bytes")
               .add(Block(b"l", record(1.0, 2.0, 1)[:8])))
    out.append(Case("lock point of 18 bytes")
               .add(Block(b"l", record(1.5, 2.5, 2) + record(3.0, 4.0, 3),
                          records=[(1.5, 2.5, 2), (3.0, 4.0, 3)]))
               .expect(lockPoints=[[1.5, 2.5, 2]]))
    out.append(Case("tracking point with type byte 0xFF")
               .add(Block(b"t", raw_record(1.0, 1.0, 0xFF))))
    out.append(Case("a whole scope value")
               .add(scope)
               .add(Block(b"y", floats(1.0, 2.0, 3.0)))
               .add(Block(b"Y", floats(-1.0, -2.0, -3.0)))
               .add(Block(b"l", record(0.5, 2.0, 1), records=[(0.5, 2.0, 1)]))
               .add(Block(b"t", record(0.25, 1.0, 0), records=[(0.25, 1.0, 0)]))
               .add(Block(b"c", record(0.5, 2.0, 1) + record(1.0, 3.0, 2),
                          records=[(0.5, 2.0, 1), (1.0, 3.0, 2)]))
               .add(Block(b"a", floats(0.0, 0.0, 0.0)))
               .expect(x=[0.0, 0.5, 1.0], y=[1.0, 2.0, 3.0], Y=[-1.0, -2.0, -3.0],
                       lockPoints=[[0.5, 2.0, 1]], trackingPoints=[[0.25, 1.0, 0]],
                       candidates=[[0.5, 2.0, 1], [1.0, 3.0, 2]]))
    return out


def main():
    json.dump({"cases": [case.json() for case in cases()]}, sys.stdout)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
