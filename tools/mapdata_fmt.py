#!/usr/bin/env python3
"""Rewrites content/MapData.json in its house layout (one record a line), so edits made by a
script stay readable in diffs. Usage: tools/mapdata_fmt.py [FILE]"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def dump(doc):
    one = lambda v: json.dumps(v, ensure_ascii=False)
    out = ["["]
    for wi, world in enumerate(doc):
        out.append(" [")
        for li, level in enumerate(world):
            out.append("  {")
            keys = list(level.keys())
            for ki, k in enumerate(keys):
                v = level[k]
                end = "," if ki + 1 < len(keys) else ""
                if isinstance(v, list) and v and all(isinstance(x, dict) for x in v):
                    out.append(f"   {one(k)}: [")
                    for xi, x in enumerate(v):
                        out.append("    " + one(x) + ("," if xi + 1 < len(v) else ""))
                    out.append("   ]" + end)
                else:
                    out.append(f"   {one(k)}: {one(v)}{end}")
            out.append("  }" + ("," if li + 1 < len(world) else ""))
        out.append(" ]" + ("," if wi + 1 < len(doc) else ""))
    out.append("]")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "content", "MapData.json")
    with open(path) as f:
        doc = json.load(f)
    with open(path, "w") as f:
        f.write(dump(doc))
