#!/usr/bin/env python3
"""Reads or replaces the Korvane state text inside a session Ardour saved.

    plugin_state.py read lv2|vst3 FILE
    plugin_state.py write lv2|vst3 FILE STATE_TEXT_FILE

FILE is the plug-in's state.ttl for LV2 and the session's .ardour file for
VST3. Unlike a same-length edit, a write may change the length of the state:
the Turtle literal is escaped anew, and the VST3 preset container's chunk
list is rewritten to the new sizes.
"""
import base64
import re
import struct
import sys

KEY = b"korvane\0"
LV2_OPEN = '<urn:distrho:korvane> """'
LV2_CLOSE = '"""'
TURTLE_ESCAPES = {"t": "\t", "b": "\b", "n": "\n", "r": "\r", "f": "\f", '"': '"', "'": "'", "\\": "\\"}


def lv2_span(ttl):
    start = ttl.index(LV2_OPEN) + len(LV2_OPEN)
    return start, ttl.index(LV2_CLOSE, start)


def lv2_read(path):
    with open(path, encoding="utf-8") as f:
        ttl = f.read()
    start, end = lv2_span(ttl)
    return re.sub(r"\\(.)", lambda m: TURTLE_ESCAPES[m.group(1)], ttl[start:end], flags=re.S)


def lv2_write(path, text):
    with open(path, encoding="utf-8") as f:
        ttl = f.read()
    start, end = lv2_span(ttl)
    escaped = text.replace("\\", "\\\\").replace('"', '\\"')
    with open(path, "w", encoding="utf-8") as f:
        f.write(ttl[:start] + escaped + ttl[end:])


CHUNK = re.compile(r"<chunk>([^<]*)</chunk>")


def preset_value_span(preset):
    """Where the state value sits in a VST3 preset container."""
    start = preset.index(KEY) + len(KEY)
    return start, preset.index(b"\0", start)


def vst3_read(path):
    with open(path, encoding="utf-8") as f:
        preset = base64.b64decode(CHUNK.search(f.read()).group(1))
    start, end = preset_value_span(preset)
    return preset[start:end].decode("utf-8")


def vst3_write(path, text):
    with open(path, encoding="utf-8") as f:
        session = f.read()
    found = CHUNK.search(session)
    preset = base64.b64decode(found.group(1))
    start, end = preset_value_span(preset)
    value = text.encode("utf-8")
    delta = len(value) - (end - start)
    # Header: "VST3", version, class id, then the offset of the chunk list,
    # which lists each chunk as id, offset and size.
    (list_offset,) = struct.unpack_from("<q", preset, 40)
    (count,) = struct.unpack_from("<i", preset, list_offset + 4)
    entries = []
    for i in range(count):
        at = list_offset + 8 + i * 20
        chunk_id = preset[at:at + 4]
        offset, size = struct.unpack_from("<qq", preset, at + 4)
        if offset <= start < offset + size:
            size += delta
        elif offset > start:
            offset += delta
        entries.append(chunk_id + struct.pack("<qq", offset, size))
    body = preset[48:start] + value + preset[end:list_offset]
    rebuilt = (preset[:40] + struct.pack("<q", list_offset + delta) + body +
               preset[list_offset:list_offset + 8] + b"".join(entries))
    encoded = base64.b64encode(rebuilt).decode("ascii")
    with open(path, "w", encoding="utf-8") as f:
        f.write(session[:found.start(1)] + encoded + session[found.end(1):])


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("read", "write") or sys.argv[2] not in ("lv2", "vst3"):
        sys.exit(__doc__)
    action, fmt, path = sys.argv[1:4]
    if action == "read":
        sys.stdout.write(lv2_read(path) if fmt == "lv2" else vst3_read(path))
        return
    with open(sys.argv[4], encoding="utf-8") as f:
        text = f.read()
    (lv2_write if fmt == "lv2" else vst3_write)(path, text)


if __name__ == "__main__":
    main()
