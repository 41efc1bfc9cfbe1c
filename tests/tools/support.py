"""Shared by the tests of the authoring tools: where things are, and running the program."""

import importlib.machinery
import os
import struct
import subprocess
import sys
import tempfile
import types
import unittest
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

PROGRAM = os.environ.get("ORVANE_PROGRAM")


def load_script(name):
    """A script of scripts/ (a file without the .py ending) as a module."""
    loader = importlib.machinery.SourceFileLoader(name.replace("-", "_"), str(ROOT / "scripts" / name))
    module = types.ModuleType(loader.name)
    module.__file__ = loader.path
    sys.modules[loader.name] = module
    loader.exec_module(module)
    return module

needs_program = unittest.skipUnless(PROGRAM, "ORVANE_PROGRAM names no built orvane")

# The build folder, for the tests of what is installed and released from it.
BUILD_DIR = os.environ.get("ORVANE_BUILD_DIR")

needs_build = unittest.skipUnless(BUILD_DIR, "ORVANE_BUILD_DIR names no build folder")


def run_program(*arguments, document=None):
    """Runs orvane, in a fresh demo folder holding `document` as demo.opr when one is given;
    returns (exit status, stdout, stderr)."""
    with tempfile.TemporaryDirectory() as folder:
        if document is not None:
            Path(folder, "demo.opr").write_text(document, encoding="utf-8", newline="\n")
        result = subprocess.run([PROGRAM, folder, *arguments], capture_output=True, check=False)
    return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")


def read_png(path):
    """(width, height, rows of RGBA tuples) of an 8-bit RGBA PNG without interlacing."""
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    position, idat, width, height = 8, b"", 0, 0
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            assert (depth, color) == (8, 6), "8-bit RGBA expected"
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up, corner = previous[x], previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[i:i + 4]) for i in range(0, stride, 4)])
        previous = line
    return width, height, rows
