#!/usr/bin/env python3
"""Writes the large and pathological inputs used to measure memory and time by hand.

Usage: generate.py KIND COUNT OUTPUT
  kml_coordinates BYTES  one coordinates text of about BYTES bytes ("30.5,60.25,0 " repeated)
  txt_number BYTES       one data line whose first number has about BYTES digits
  txt_long_line BYTES    one line of about BYTES bytes without a comma (ignored, still read)
  txt_pairs LINES        LINES lines of "30.5,60.25"
  nested_open N          N nested start tags that are never closed, then one zone
  nested_closed N        N nested start tags, one zone, and the N end tags
  comments N             N empty comments "<!---->"
  empty_tags N           N empty elements "<a/>"
  zones N                N zones '<Zone lat="60.25" lon="30.5"/>'
The files stream out in 1 MiB blocks, so generating needs little memory.
"""
import sys

BLOCK = 1 << 20


def repeat(out, unit, count):
    per_block = max(1, BLOCK // len(unit))
    block = unit * per_block
    while count >= per_block:
        out.write(block)
        count -= per_block
    out.write(unit * count)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    kind, count, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(path, "wb") as out:
        if kind == "kml_coordinates":
            out.write(b"<kml><Placemark><coordinates>")
            unit = b"30.5,60.25,0 "
            repeat(out, unit, count // len(unit))
            out.write(b"</coordinates></Placemark></kml>\n")
        elif kind == "txt_number":
            out.write(b"30.")
            repeat(out, b"0", count)
            out.write(b"5,60.25\n")
        elif kind == "txt_long_line":
            repeat(out, b"x", count)
            out.write(b"\n30.5,60.25\n")
        elif kind == "txt_pairs":
            repeat(out, b"30.5,60.25\n", count)
        elif kind == "nested_open":
            repeat(out, b"<a>", count)
            out.write(b'<Zone lat="60.25" lon="30.5"/><coordinates>30.5,60.25</coordinates>')
        elif kind == "nested_closed":
            repeat(out, b"<a>", count)
            out.write(b'<Zone lat="60.25" lon="30.5"/><coordinates>30.5,60.25</coordinates>')
            repeat(out, b"</a>", count)
        elif kind == "comments":
            repeat(out, b"<!---->", count)
        elif kind == "empty_tags":
            repeat(out, b"<a/>", count)
        elif kind == "zones":
            repeat(out, b'<Zone lat="60.25" lon="30.5"/>', count)
        else:
            sys.exit("unknown kind " + kind)


if __name__ == "__main__":
    main()
