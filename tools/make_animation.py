#!/usr/bin/env python3
"""Builds an animation file (".ExportJson") from a compact description.

The description is the animation file itself, with one addition: an armature may give "values",
and every movement whose name contains "{n}" is then a template, written out once per value with
"{n}" replaced in all of its texts (names, pictures, label texts). Templates keep their place in the
movement list and expand in the order of the values, so indices stay predictable. A value list
holds numbers or texts, and {"powersOfTwo": [first, last]} for 2^first .. 2^last.

    tools/make_animation.py DESCRIPTION -o OUTPUT     write the animation file
    tools/make_animation.py DESCRIPTION --check FILE  exit 1 unless FILE is what DESCRIPTION gives

The output is two-space indented with keys in a fixed order, so the same description always
gives the same bytes. docs/formats.md describes the animation format.
"""

import argparse
import json
import sys

# Keys in the order they are written; keys not listed follow in alphabetical order.
KEY_ORDER = [
    "spriteSheets", "armatures", "name", "frameRate", "boundingBox", "duration", "loop", "z",
    "display", "displays", "image", "text", "font", "size", "color", "anchor", "frame", "position",
    "scale", "rotation", "opacity", "ease", "tracks", "keys", "movements",
]


# Objects of plain values up to this width (with their indent) are written on one line.
INLINE_WIDTH = 100


class DescriptionError(Exception):
    pass


def expand_values(values, where):
    if not isinstance(values, list):
        raise DescriptionError(f"{where}: expected a list of values")
    out = []
    for i, v in enumerate(values):
        if isinstance(v, bool):
            raise DescriptionError(f"{where}[{i}]: expected a number, a text or powersOfTwo")
        if isinstance(v, (int, str)):
            out.append(str(v))
        elif isinstance(v, dict) and set(v) == {"powersOfTwo"}:
            first, last = v["powersOfTwo"]
            if not (isinstance(first, int) and isinstance(last, int) and 0 <= first <= last <= 62):
                raise DescriptionError(f"{where}[{i}].powersOfTwo: expected [first, last] from 0 to 62")
            out.extend(str(2 ** e) for e in range(first, last + 1))
        else:
            raise DescriptionError(f"{where}[{i}]: expected a number, a text or powersOfTwo")
    if len(set(out)) != len(out):
        raise DescriptionError(f"{where}: a value appears twice")
    return out


def substitute(node, value):
    if isinstance(node, str):
        return node.replace("{n}", value)
    if isinstance(node, list):
        return [substitute(item, value) for item in node]
    if isinstance(node, dict):
        return {key: substitute(item, value) for key, item in node.items()}
    return node


def expand_armature(armature, where):
    if not isinstance(armature, dict):
        raise DescriptionError(f"{where}: expected an object")
    armature = dict(armature)
    values = expand_values(armature.pop("values"), f"{where}.values") if "values" in armature else None
    movements = armature.get("movements")
    if not isinstance(movements, list):
        raise DescriptionError(f"{where}.movements: expected a list")
    out = []
    for i, movement in enumerate(movements):
        name = movement.get("name", "") if isinstance(movement, dict) else ""
        if isinstance(name, str) and "{n}" in name:
            if values is None:
                raise DescriptionError(f"{where}.movements[{i}]: a template needs the armature's values")
            out.extend(substitute(movement, value) for value in values)
        else:
            out.append(movement)
    armature["movements"] = out
    return armature


def expand(description):
    if not isinstance(description, dict) or not isinstance(description.get("armatures"), list):
        raise DescriptionError("$: expected an object with a list of armatures")
    result = dict(description)
    result["armatures"] = [
        expand_armature(a, f"$.armatures[{i}]") for i, a in enumerate(description["armatures"])
    ]
    return result


def ordered_keys(obj):
    known = [k for k in KEY_ORDER if k in obj]
    return known + sorted(k for k in obj if k not in KEY_ORDER)


def is_scalar(v):
    return not isinstance(v, (dict, list))


def render(node, indent=0):
    pad = "  " * indent
    inner = "  " * (indent + 1)
    if isinstance(node, dict):
        if not node:
            return "{}"
        # A key or a text display fits on one line.
        if all(is_scalar(v) or (isinstance(v, list) and all(is_scalar(x) for x in v)) for v in node.values()):
            line = "{ " + ", ".join(f"{json.dumps(k)}: {render(node[k])}" for k in ordered_keys(node)) + " }"
            if len(pad) + len(line) <= INLINE_WIDTH:
                return line
        items = [f"{inner}{json.dumps(k)}: {render(node[k], indent + 1)}" for k in ordered_keys(node)]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(node, list):
        if not node:
            return "[]"
        # Short lists of numbers (points, colours, boxes) stay on one line.
        if all(is_scalar(v) for v in node):
            return "[" + ", ".join(json.dumps(v) for v in node) + "]"
        return "[\n" + ",\n".join(inner + render(v, indent + 1) for v in node) + "\n" + pad + "]"
    return json.dumps(node, ensure_ascii=False)


def build(description_path):
    with open(description_path, encoding="utf-8") as f:
        description = json.load(f)
    return render(expand(description)) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Build an animation file from a compact description.")
    parser.add_argument("description")
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("-o", "--output", help="the animation file to write")
    group.add_argument("--check", metavar="FILE", help="fail unless FILE matches the description")
    args = parser.parse_args()
    try:
        text = build(args.description)
    except (OSError, ValueError, DescriptionError) as e:
        print(f"{args.description}: {e}", file=sys.stderr)
        return 2
    if args.check:
        try:
            with open(args.check, encoding="utf-8") as f:
                current = f.read()
        except OSError as e:
            print(f"{args.check}: {e}", file=sys.stderr)
            return 1
        if current != text:
            print(f"{args.check} is not what {args.description} gives; run it again with -o", file=sys.stderr)
            return 1
        return 0
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
