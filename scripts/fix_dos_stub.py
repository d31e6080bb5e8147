#!/usr/bin/env python3
"""Moves the DOS stub of a PE file so that its "This program ..." text starts at byte 80.

The authoring tool that packs screen savers writes its stub marker over the first eight
characters of that text and expects it at byte 80 (0x50), where older linkers put it. MinGW's
linker puts the text at byte 78. We rewrite the stub: the same 16-bit code (print the text,
exit), with the text pointer moved to the new place. The PE header is not touched.
"""
import struct
import sys

TEXT_OFFSET = 0x50
STUB_START = 0x40  # the DOS header is 64 bytes; the stub's code segment starts here


def fix(data: bytearray) -> bytearray:
    if data[:2] != b"MZ":
        raise SystemExit("not an MZ executable")
    pe_offset = struct.unpack_from("<I", data, 0x3C)[0]
    old = data.find(b"This program", 0, pe_offset)
    if old < 0:
        raise SystemExit("no 'This program' text in the DOS stub")
    end = data.find(b"$", old, pe_offset)
    if end < 0:
        raise SystemExit("the DOS stub's text has no '$' terminator")
    text = bytes(data[old:end + 1])
    if TEXT_OFFSET + len(text) > pe_offset:
        raise SystemExit("the DOS stub's text does not fit before the PE header")
    # push cs; pop ds; mov dx, text; mov ah, 9; int 21h; mov ax, 4C01h; int 21h
    code = bytes([0x0E, 0x1F, 0xBA]) + struct.pack("<H", TEXT_OFFSET - STUB_START) + bytes(
        [0xB4, 0x09, 0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21])
    stub = bytearray(pe_offset - STUB_START)
    stub[0:len(code)] = code
    stub[TEXT_OFFSET - STUB_START:TEXT_OFFSET - STUB_START + len(text)] = text
    data[STUB_START:pe_offset] = stub
    update_checksum(data, pe_offset)
    return data


def update_checksum(data: bytearray, pe_offset: int) -> None:
    """Recomputes the optional header's checksum when the linker wrote one."""
    field = pe_offset + 24 + 64
    if struct.unpack_from("<I", data, field)[0] == 0:
        return
    struct.pack_into("<I", data, field, 0)
    total = 0
    padded = bytes(data) + b"\0" * (len(data) % 2)
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    struct.pack_into("<I", data, field, (total & 0xFFFF) + len(data))


def main() -> None:
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = bytearray(f.read())
    data = fix(data)
    if data.find(b"This", 0, 1024) != TEXT_OFFSET or data.find(b"Size", 0, 1024) != -1:
        raise SystemExit("stub check failed: 'This' must be first at byte 80 and 'Size' absent")
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
