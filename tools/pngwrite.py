"""PNG writing for the art tools (standard library only)."""
import struct
import zlib


def png_bytes(width, height, rows):
    """rows: one sequence of RGBA bytes per image row, top row first."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_sheet(out_dir, name, width, height, pixels, regions, pixels_per_unit=32):
    """Writes NAME.png from pixels (rows of RGBA tuples, top row first) and NAME.json,
    its atlas description with the regions."""
    import json
    import os

    rows = [bytearray(b for p in row for b in p) for row in pixels]
    with open(os.path.join(out_dir, name + ".png"), "wb") as f:
        f.write(png_bytes(width, height, rows))
    desc = {"image": name + ".png", "size": [width, height], "pixels_per_unit": pixels_per_unit, "regions": regions}
    with open(os.path.join(out_dir, name + ".json"), "w") as f:
        json.dump(desc, f, indent=1, sort_keys=True)
        f.write("\n")
