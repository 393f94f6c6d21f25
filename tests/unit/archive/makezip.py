#!/usr/bin/env python3
"""Writes a ZIP archive with Python's zipfile from a JSON description.

usage: makezip.py <output.zip> '<json list of entries>'
Each entry: name, data (text), and optionally method ("stored"/"deflated"/"bzip2"),
create_system, external_attr, date_time [y,mo,d,h,mi,s], extra (hex),
flag_bits.
"""
import json
import sys
import zipfile

METHODS = {"stored": zipfile.ZIP_STORED, "deflated": zipfile.ZIP_DEFLATED,
           "bzip2": zipfile.ZIP_BZIP2}


def main():
    output, description = sys.argv[1], json.loads(sys.argv[2])
    with zipfile.ZipFile(output, "w") as archive:
        for entry in description:
            info = zipfile.ZipInfo(entry["name"], tuple(entry.get("date_time", [2020, 5, 17, 14, 30, 10])))
            info.compress_type = METHODS[entry.get("method", "deflated")]
            info.create_system = entry.get("create_system", 0)
            info.external_attr = entry.get("external_attr", 0x20)
            info.extra = bytes.fromhex(entry.get("extra", ""))
            info.flag_bits |= entry.get("flag_bits", 0)
            archive.writestr(info, entry.get("data", "").encode("utf-8"))


if __name__ == "__main__":
    main()
