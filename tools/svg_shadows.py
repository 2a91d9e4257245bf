#!/usr/bin/env python3
"""Lays SVG pictures out so that the game draws them fast: shadows and blurs drawn by its renderer.

    tools/svg_shadows.py [--check] [FILE_OR_FOLDER ...]     (default: assets/art/pictures)

A drop shadow written as an SVG filter (a blur of SourceAlpha, an offset, a flood colour
composited "in", merged under SourceGraphic) on a top-level element of a picture is rasterised
by librsvg at every size, slowly. This tool removes such filters and lays the picture out for
the renderer instead: the picture's top-level content becomes a row of layers, each a <g> with
an id and a data-latchkey-layer attribute, where a shadowed element is a layer of its own whose
data-latchkey-shadow attribute holds "dx dy blur colour opacity" (offset and blur's standard
deviation in the picture's units); an element whose filter only blurs it (a single
feGaussianBlur of SourceGraphic) becomes a layer whose data-latchkey-blur attribute holds the
standard deviation. The renderer draws the layers in order, each shadow blurred from its layer's
alpha just under it, each blurred layer blurred itself, and keeps the result per picture and
size.

Before that it rewrites what librsvg draws slowly but can be written plainly to look the same
(tools/svg_simplify.py): the opacity of a shape painted once becomes its fill's or stroke's, a
rectangle filled with a pattern of plain shapes becomes paths, and a shadowed or blurred element
nested in groups is cut out of them into a top-level group of its own (the groups' transform,
clip and colour filter kept around it, the filter's offset and blur mapped into the picture's
units), so that the renderer draws its filter too.

Running it again on a converted picture changes nothing; a converted picture that gained new
filters is laid out afresh. Filters that are not plain drop shadows or blurs, and filters under
a group that cannot be cut (one with an id, an opacity, a mask or another filter) are left as
they are (librsvg still draws them). --check only lists what it would change and exits 1 when
anything would.
"""

import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

import svg_simplify

SVG = "http://www.w3.org/2000/svg"
XLINK = "http://www.w3.org/1999/xlink"
LAYER = "data-latchkey-layer"
SHADOW = "data-latchkey-shadow"
BLUR = "data-latchkey-blur"
SMOOTH = "data-latchkey-smooth"
EFFECTS = (SHADOW, BLUR, SMOOTH)
NOT_PAINTED = {"defs", "title", "desc", "metadata", "style", "script"}


def local(tag):
    return tag.rsplit("}", 1)[-1]


def number(text, default="0"):
    value = float(text if text not in (None, "") else default)
    return ("%.4f" % value).rstrip("0").rstrip(".") or "0"


def drop_shadow(filt):
    """The shadow a filter draws, as "dx dy blur colour opacity", or None for any other filter."""
    steps = [c for c in filt if isinstance(c.tag, str)]
    kinds = [local(c.tag) for c in steps]
    if kinds != ["feGaussianBlur", "feOffset", "feFlood", "feComposite", "feMerge"]:
        return None
    blur, offset, flood, composite, merge = steps
    if blur.get("in") != "SourceAlpha" or composite.get("operator") != "in":
        return None
    if offset.get("in") not in (None, "") or composite.get("in") not in (None, ""):
        return None
    if composite.get("in2") != offset.get("result"):
        return None
    nodes = [n for n in merge if isinstance(n.tag, str)]
    if len(nodes) != 2 or nodes[0].get("in") not in (None, "") or nodes[1].get("in") != "SourceGraphic":
        return None
    deviation = (blur.get("stdDeviation") or "0").split()
    if len(deviation) == 2 and deviation[0] != deviation[1]:
        return None
    colour = (flood.get("flood-color") or "#000000").strip()
    if not re.fullmatch(r"#[0-9a-fA-F]{6}|#[0-9a-fA-F]{3}", colour):
        return None
    if len(colour) == 4:
        colour = "#" + "".join(ch * 2 for ch in colour[1:])
    return " ".join([number(offset.get("dx")), number(offset.get("dy")), number(deviation[0]),
                     colour.lower(), number(flood.get("flood-opacity"), "1")])


def blur_only(filt):
    """The standard deviation of a filter that only blurs its element, or None."""
    steps = [c for c in filt if isinstance(c.tag, str)]
    if len(steps) != 1 or local(steps[0].tag) != "feGaussianBlur":
        return None
    if steps[0].get("in") not in (None, "", "SourceGraphic"):
        return None
    deviation = (steps[0].get("stdDeviation") or "0").split()
    if len(deviation) == 2 and deviation[0] != deviation[1]:
        return None
    return number(deviation[0])


def filter_ref(element):
    match = re.fullmatch(r"\s*url\(\s*#([^)\s]+)\s*\)\s*", element.get("filter") or "")
    return match.group(1) if match else None


def saturate_only(filt):
    """Whether a filter only changes colours pixel by pixel (a colour matrix of saturation)."""
    steps = [c for c in filt if isinstance(c.tag, str)]
    return len(steps) == 1 and local(steps[0].tag) == "feColorMatrix" and \
        steps[0].get("type") == "saturate" and steps[0].get("in") in (None, "", "SourceGraphic")


def convert(root):
    """Lays out one parsed picture; True when it changed."""
    filters = {f.get("id"): f for f in root.iter("{%s}filter" % SVG) if f.get("id")}
    effects = {}
    for fid, f in filters.items():
        if drop_shadow(f):
            effects[fid] = (SHADOW, drop_shadow(f))
        elif blur_only(f):
            effects[fid] = (BLUR, blur_only(f))

    # Undo an earlier layout first, so that the picture is laid out from its plain content.
    dissolved = {child for child in root if local(child.tag) == "g" and child.get(LAYER) is not None
                 and all(child.get(kind) is None for kind in EFFECTS)}
    content = []
    for child in list(root):
        content.extend(list(child) if child in dissolved else [child])
    for child in list(root):
        root.remove(child)
    root.extend(content)

    used_ids = {el.get("id") for el in root.iter() if el.get("id")}
    counters = {}

    def fresh_id(prefix):
        while True:
            counters[prefix] = counters.get(prefix, 0) + 1
            candidate = "%s%d" % (prefix, counters[prefix])
            if candidate not in used_ids:
                used_ids.add(candidate)
                return candidate

    # Patterns first: the paths they become may have opacities to fold.
    simplified = svg_simplify.expand_patterns(root, fresh_id) + svg_simplify.fold_opacity(root)

    def effect_of(el):
        ref = filter_ref(el) if isinstance(el.tag, str) else None
        return effects.get(ref) if ref else None

    hoisted = svg_simplify.hoist_filters(
        root, effect_of, lambda ref: ref in filters and saturate_only(filters[ref]), SHADOW)
    content = list(root)

    def shadow_of(el):
        """(attribute, value) of the effect the renderer draws for el, or None."""
        if not isinstance(el.tag, str) or local(el.tag) in NOT_PAINTED:
            return None
        if el in hoisted:
            return hoisted[el]
        for kind in EFFECTS:
            if el.get(LAYER) is not None and el.get(kind) is not None:
                return (kind, el.get(kind))
        if svg_simplify.smooth_backdrop(el, root):
            return (SMOOTH, "")
        return effect_of(el)

    if not any(shadow_of(el) for el in content):
        return simplified > 0 or bool(dissolved)

    layout = []
    run = None
    for el in content:
        shadow = shadow_of(el)
        painted = isinstance(el.tag, str) and local(el.tag) not in NOT_PAINTED
        if not painted:
            layout.append(el)
            run = None
            continue
        if shadow is None:
            if run is None:
                run = ET.Element("{%s}g" % SVG, {"id": fresh_id("lk-layer-"), LAYER: ""})
                layout.append(run)
            run.append(el)
            continue
        run = None
        if el.get(LAYER) is not None and any(el.get(kind) is not None for kind in EFFECTS):
            layout.append(el)
            continue
        # The shadowed element keeps its own attributes inside a layer of its own: a filter's
        # offsets are in the element's user space, which is the layer's.
        if el.get("filter") is not None and el not in hoisted:
            del el.attrib["filter"]
        kind, value = shadow
        prefix = {SHADOW: "lk-shadow-", BLUR: "lk-blur-", SMOOTH: "lk-smooth-"}[kind]
        layer = ET.Element("{%s}g" % SVG, {"id": fresh_id(prefix), LAYER: "", kind: value})
        layer.append(el)
        layout.append(layer)

    for child in list(root):
        root.remove(child)
    for el in layout:
        root.append(el)

    # Filters nothing refers to any more go.
    referenced = {filter_ref(el) for el in root.iter() if filter_ref(el)}
    for parent in root.iter():
        for child in list(parent):
            if local(child.tag) == "filter" and child.get("id") not in referenced:
                parent.remove(child)
    return True


def process(path, check):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if not any(mark in text for mark in ("filter", LAYER, "opacity=", "<pattern")):
        return False
    for prefix, uri in re.findall(r'xmlns:(\w+)="([^"]+)"', text):
        ET.register_namespace(prefix, uri)
    root = ET.fromstring(text)
    if not convert(root):
        return False
    out = ET.tostring(root, encoding="unicode") + "\n"
    if out == text:
        return False
    if not check:
        with open(path, "w", encoding="utf-8") as f:
            f.write(out)
    return True


def pictures(paths):
    for p in paths:
        if os.path.isdir(p):
            for folder, _, names in sorted(os.walk(p)):
                for name in sorted(names):
                    if name.endswith(".svg"):
                        yield os.path.join(folder, name)
        else:
            yield p


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--check", action="store_true", help="only list what would change")
    ap.add_argument("paths", nargs="*")
    args = ap.parse_args()
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    paths = args.paths or [os.path.join(here, "assets", "art", "pictures")]
    ET.register_namespace("", SVG)
    ET.register_namespace("xlink", XLINK)
    changed = 0
    for path in pictures(paths):
        try:
            if process(path, args.check):
                changed += 1
                if args.check:
                    print(path)
        except (ET.ParseError, ValueError, OSError) as e:
            print("%s: %s" % (path, e), file=sys.stderr)
            return 2
    print("%d picture(s) %s" % (changed, "to convert" if args.check else "converted"),
          file=sys.stderr)
    return 1 if args.check and changed else 0


if __name__ == "__main__":
    sys.exit(main())
