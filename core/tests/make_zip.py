#!/usr/bin/env python3
"""Writes a zip archive for the archive tests.

usage: make_zip.py OUT.zip SPEC.json

SPEC is a JSON list of entries, each an object with "name" and one of
"text" (UTF-8 content), "base64" (bytes), "symlink" (link target, stored as a
Unix symbolic link), "dir": true (a folder entry). "corrupt": true flips a
byte of the stored data so the entry fails its CRC check.
"""
import base64
import json
import sys
import zipfile


def main():
    out, spec_path = sys.argv[1], sys.argv[2]
    with open(spec_path, encoding="utf-8") as handle:
        entries = json.load(handle)
    corrupt = []
    with zipfile.ZipFile(out, "w") as archive:
        for entry in entries:
            info = zipfile.ZipInfo(entry["name"], date_time=(2024, 1, 1, 0, 0, 0))
            # ZipInfo keeps the name as given, leading "/" and ".." included.
            info.filename = entry["name"]
            info.compress_type = zipfile.ZIP_STORED
            if entry.get("dir"):
                info.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(info, b"")
                continue
            if "symlink" in entry:
                info.external_attr = 0o120777 << 16
                info.create_system = 3
                archive.writestr(info, entry["symlink"].encode())
                continue
            data = base64.b64decode(entry["base64"]) if "base64" in entry else entry.get("text", "").encode()
            info.external_attr = 0o100644 << 16
            info.create_system = 3
            archive.writestr(info, data)
            if entry.get("corrupt"):
                corrupt.append((entry["name"], data))
    if corrupt:
        raw = bytearray(open(out, "rb").read())
        for name, data in corrupt:
            pos = raw.find(data)
            raw[pos] ^= 0xFF
        open(out, "wb").write(bytes(raw))


if __name__ == "__main__":
    main()
