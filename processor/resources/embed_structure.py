#!/usr/bin/env python3
"""Build step: turns the readable structure document into the stored form the rack reads, the
standard Base64 text of a binary XML chunk ("VC2!", the text length as a little-endian uint32,
the UTF-8 XML text, one zero byte), written as a C++ source of 512-character pieces.

    embed_structure.py DefaultStructure.xml BuiltInStructureData.cpp

Comments and the indentation between elements are left out of the chunk."""

import base64
import struct
import sys
import xml.etree.ElementTree as ET

PIECE = 512


def compact(element):
    # Whitespace-only text between elements is layout, not content.
    if element.text is not None and not element.text.strip():
        element.text = None
    if element.tail is not None and not element.tail.strip():
        element.tail = None
    for child in element:
        compact(child)


def main():
    source, target = sys.argv[1], sys.argv[2]
    root = ET.parse(source).getroot()
    compact(root)
    text = '<?xml version="1.0" encoding="UTF-8"?>' + ET.tostring(root, encoding="unicode")
    data = text.encode("utf-8")
    chunk = b"VC2!" + struct.pack("<I", len(data)) + data + b"\0"
    encoded = base64.b64encode(chunk).decode("ascii")
    pieces = [encoded[i:i + PIECE] for i in range(0, len(encoded), PIECE)]

    lines = [
        "// Made by embed_structure.py from DefaultStructure.xml at build time; do not edit.",
        "",
        "#include <cstddef>",
        "",
        "extern const char* const builtInStructurePieces[];",
        "extern const std::size_t builtInStructurePieceCount;",
        "",
        "const char* const builtInStructurePieces[] = {",
    ]
    lines += ['    "%s",' % p for p in pieces]
    lines += ["};", "", "const std::size_t builtInStructurePieceCount = %d;" % len(pieces), ""]

    with open(target, "w", encoding="ascii") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
