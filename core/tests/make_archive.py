#!/usr/bin/env python3
"""Writes a zip archive for the archive tests, names taken verbatim.

Reads a JSON object from standard input:
  {"path": "out.zip",
   "entries": [{"name": "images/a.png", "data": "text"},
               {"name": "link", "symlink": "../outside"},
               {"name": "folder/", "dir": true},
               {"name": "b.bin", "data": "x", "corrupt": true}]}
"corrupt" flips the first byte of the entry's stored data after writing.
{"name": "big.bin", "zeros": N} holds N zero bytes, {"random": N} N random
bytes (the same ones on every run); "deflate": true compresses the entry.
"""
import json
import random
import sys
import zipfile


def main():
    spec = json.load(sys.stdin)
    path = spec["path"]
    corrupt = []
    with zipfile.ZipFile(path, "w") as archive:
        for entry in spec.get("entries", []):
            info = zipfile.ZipInfo(entry["name"])
            info.create_system = 3
            if "symlink" in entry:
                info.external_attr = 0o120777 << 16
                data = entry["symlink"].encode()
            elif entry.get("dir"):
                info.external_attr = (0o040755 << 16) | 0x10
                data = b""
            else:
                info.external_attr = 0o100644 << 16
                if "zeros" in entry:
                    data = bytes(entry["zeros"])
                elif "random" in entry:
                    data = random.Random(7).randbytes(entry["random"])
                else:
                    data = entry.get("data", "").encode()
            info.compress_type = zipfile.ZIP_DEFLATED if entry.get("deflate") else zipfile.ZIP_STORED
            archive.writestr(info, data)
            if entry.get("corrupt"):
                corrupt.append(entry["name"])
    if corrupt:
        with zipfile.ZipFile(path) as archive:
            offsets = [archive.getinfo(name).header_offset for name in corrupt]
        with open(path, "r+b") as raw:
            for offset in offsets:
                raw.seek(offset + 26)
                lengths = raw.read(4)
                start = offset + 30 + int.from_bytes(lengths[:2], "little") + int.from_bytes(lengths[2:], "little")
                raw.seek(start)
                byte = raw.read(1)
                raw.seek(start)
                raw.write(bytes([byte[0] ^ 0xFF]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
