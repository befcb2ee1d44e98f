#!/usr/bin/env python3
"""Writes the character table of fstb::txt::unicode::CharData as a C++ source file.

The table describes the Unicode Character Database as it stood in version 5.1. It is built
from the database files of a newer version (Debian's "unicode-data" package puts them in
/usr/share/unicode), cut back to 5.1:

- only code points assigned in 5.1 or earlier (DerivedAge.txt) keep their record; every
  other code point is unassigned (Cn, no mappings);
- a case mapping whose target was assigned after 5.1 is dropped, and so is a mapping of a
  character onto itself (newer versions list a few, e.g. Georgian title case);
- general categories that are known to have changed after 5.1 are put back (CATEG_5_1).

Usage: make_char_data.py UnicodeData.txt DerivedAge.txt output.cpp
Needs Python 3 and nothing else.
"""

import sys

MAX_CP = 0x110000
BLOCK = 256
TARGET_AGE = (5, 1)

CATEG_CODES = {
    "Lu": 0x00, "Ll": 0x01, "Lt": 0x02, "Lm": 0x03, "Lo": 0x04,
    "Mn": 0x10, "Mc": 0x11, "Me": 0x12,
    "Nd": 0x20, "Nl": 0x21, "No": 0x22,
    "Pc": 0x30, "Pd": 0x31, "Ps": 0x32, "Pe": 0x33, "Pi": 0x34, "Pf": 0x35, "Po": 0x36,
    "Sm": 0x40, "Sc": 0x41, "Sk": 0x42, "So": 0x43,
    "Zs": 0x50, "Zl": 0x51, "Zp": 0x52,
    "Cc": 0x60, "Cf": 0x61, "Cs": 0x62, "Co": 0x63, "Cn": 0x64,
}

# Categories of 5.1 characters that later versions changed: (first, last, 5.1 category).
CATEG_5_1 = [
    (0x00A7, 0x00A7, "So"),  # SECTION SIGN, Po since 6.1
    (0x00AA, 0x00AA, "Ll"),  # FEMININE ORDINAL INDICATOR, Lo since 6.1
    (0x00B6, 0x00B6, "So"),  # PILCROW SIGN, Po since 6.1
    (0x00BA, 0x00BA, "Ll"),  # MASCULINE ORDINAL INDICATOR, Lo since 6.1
    (0x10D0, 0x10FA, "Lo"),  # Georgian Mkhedruli, Ll since 11.0
    (0x13A0, 0x13F4, "Lo"),  # Cherokee, Lu since 8.0
    (0x180E, 0x180E, "Zs"),  # MONGOLIAN VOWEL SEPARATOR, Cf since 6.3
    (0x1885, 0x1886, "Lo"),  # Mongolian ali gali baluda, Mn since 9.0
    (0x1734, 0x1734, "Mn"),  # HANUNOO SIGN PAMUDPOD, Mc since 14.0
    (0x2308, 0x230B, "Sm"),  # ceiling and floor brackets, Ps/Pe since 6.3
]


def parse_age(path):
    """Returns a bytearray: 1 for every code point assigned in TARGET_AGE or earlier."""
    assigned = bytearray(MAX_CP)
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            rng, age = (s.strip() for s in line.split(";"))
            major, minor = (int(s) for s in age.split(".")[:2])
            if (major, minor) > TARGET_AGE:
                continue
            if ".." in rng:
                first, last = (int(s, 16) for s in rng.split(".."))
            else:
                first = last = int(rng, 16)
            for cp in range(first, last + 1):
                assigned[cp] = 1
    return assigned


def parse_data(path):
    """Yields (first, last, fields) for every entry, ranges folded into one entry."""
    pending = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            fields = line.split(";")
            cp = int(fields[0], 16)
            name = fields[1]
            if name.endswith(", First>"):
                pending = (cp, fields)
                continue
            if name.endswith(", Last>"):
                first, ffields = pending
                pending = None
                yield first, cp, ffields
                continue
            yield cp, cp, fields


def build(data_path, age_path):
    assigned = parse_age(age_path)
    unassigned = (0, 0, 0, 0, CATEG_CODES["Cn"])
    records = [unassigned]
    record_index = {unassigned: 0}
    cp_record = [0] * MAX_CP

    def mapping(cp, text):
        if not text:
            return 0
        target = int(text, 16)
        if target == cp or not assigned[target]:
            return 0
        return target

    for first, last, fields in parse_data(data_path):
        categ = fields[2]
        digit_txt = fields[6]
        for cp in range(first, last + 1):
            if not assigned[cp]:
                continue
            upper = mapping(cp, fields[12])
            lower = mapping(cp, fields[13])
            title = mapping(cp, fields[14])
            digit = int(digit_txt) if digit_txt else 0
            rec = (upper, lower, title, digit, CATEG_CODES[categ])
            idx = record_index.get(rec)
            if idx is None:
                idx = len(records)
                records.append(rec)
                record_index[rec] = idx
            cp_record[cp] = idx

    for first, last, categ in CATEG_5_1:
        for cp in range(first, last + 1):
            if not assigned[cp]:
                continue
            u, l, t, d, _ = records[cp_record[cp]]
            rec = (u, l, t, d, CATEG_CODES[categ])
            idx = record_index.get(rec)
            if idx is None:
                idx = len(records)
                records.append(rec)
                record_index[rec] = idx
            cp_record[cp] = idx

    if len(records) >= 0x8000:
        raise SystemExit("too many distinct records for a 15-bit index")

    level1 = []
    pages = []
    page_index = {}
    for blk in range(MAX_CP // BLOCK):
        page = tuple(cp_record[blk * BLOCK:(blk + 1) * BLOCK])
        if all(r == page[0] for r in page):
            level1.append(0x8000 | page[0])
            continue
        idx = page_index.get(page)
        if idx is None:
            idx = len(pages)
            pages.append(page)
            page_index[page] = idx
        level1.append(idx)
    return records, level1, pages


def write(out_path, records, level1, pages):
    def rows(values, per_line, fmt):
        for i in range(0, len(values), per_line):
            yield "    " + ", ".join(fmt % v for v in values[i:i + per_line]) + ","

    lines = [
        "// Generated by fstb/txt/unicode/make_char_data.py. Do not edit.",
        "",
        '#include "fstb/txt/unicode/CharData.h"',
        "",
        "namespace fstb",
        "{",
        "namespace txt",
        "{",
        "namespace unicode",
        "{",
        "",
        "const CharDataInfo CharData::info_table_[] = {",
    ]
    for u, l, t, d, c in records:
        lines.append("    { 0x%X, 0x%X, 0x%X, %d, 0x%02X, { 0, 0, 0, 0, 0, 0 } }," % (u, l, t, d, c))
    lines.append("};")
    lines.append("")
    lines.append("const uint16_t CharData::index_l1_[] = {")
    lines.extend(rows(level1, 12, "0x%04X"))
    lines.append("};")
    lines.append("")
    lines.append("const uint16_t CharData::index_l2_[] = {")
    for page in pages:
        lines.extend(rows(list(page), 16, "%d"))
    lines.append("};")
    lines += ["", "} // namespace unicode", "} // namespace txt", "} // namespace fstb", ""]
    with open(out_path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: make_char_data.py UnicodeData.txt DerivedAge.txt out.cpp\n")
        return 2
    records, level1, pages = build(argv[1], argv[2])
    write(argv[3], records, level1, pages)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
