#!/usr/bin/env python3
"""Writes model/combining_marks_table.inc: the ranges of Unicode characters
that combine with the one before them (general categories Mn, Mc, Me), from
Python's own Unicode database. Run it again to follow a newer Unicode."""
import pathlib
import unicodedata

ranges = []
start = None
for cp in range(0x110000 + 1):
    mark = cp < 0x110000 and unicodedata.category(chr(cp)).startswith("M")
    if mark and start is None:
        start = cp
    elif not mark and start is not None:
        ranges.append((start, cp - 1))
        start = None

lines = [f"// Unicode {unicodedata.unidata_version}, made by tools/combining_marks.py: do not edit.\n"]
for first, last in ranges:
    lines.append(f"{{0x{first:04X}, 0x{last:04X}}},\n")
out = pathlib.Path(__file__).resolve().parent.parent / "model" / "combining_marks_table.inc"
out.write_text("".join(lines))
