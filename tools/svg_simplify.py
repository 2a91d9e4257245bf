"""Rewrites of an SVG picture that librsvg draws the same but far faster, for tools/svg_shadows.py.

- An element's `opacity` makes librsvg paint it into a plane of its own and blend that plane:
  on a shape with only a fill (or only a stroke) that is exactly `fill-opacity` (or
  `stroke-opacity`), which costs nothing. fold_opacity() moves it there.
- A pattern fill is tiled by cairo under the picture's scale, which is slow at any size but the
  picture's own: expand_patterns() writes a rectangle filled with a pattern of plain shapes as one
  path per shape, its copies over the rectangle, clipped to it.
- A filter on a nested element is drawn by librsvg: hoist_filters() splits the top-level groups
  around such an element so that it stands in a top-level group of its own, with the filter's
  parameters mapped into the picture's units, which tools/svg_shadows.py then lays out.

Each rewrite leaves alone whatever it cannot prove to look the same (a shape painted twice, a
group with an opacity, a mask or an id, a pattern of anything but plain shapes, ...).
"""

import math
import re
import xml.etree.ElementTree as ET

SVG = "http://www.w3.org/2000/svg"
SHAPES = {"rect", "circle", "ellipse", "path", "line", "polyline", "polygon"}
# Content that is not drawn where it stands, or drawn in another element's context.
NOT_IN_PLACE = {"defs", "clipPath", "mask", "pattern", "marker", "symbol", "linearGradient",
                "radialGradient", "filter", "title", "desc", "metadata", "style", "script"}
MARKERS = ("marker-start", "marker-mid", "marker-end", "marker")


def local(tag):
    return tag.rsplit("}", 1)[-1] if isinstance(tag, str) else ""


def fmt(value):
    return ("%.4f" % value).rstrip("0").rstrip(".") or "0"


def length(el, name, default=0.0):
    """A plain number attribute (user units), or None when it has units or does not read."""
    text = el.get(name)
    if text is None or text.strip() == "":
        return default
    try:
        return float(text)
    except ValueError:
        return None


def referenced_ids(root):
    ids = set()
    for el in root.iter():
        for name, value in el.attrib.items():
            if local(name) == "href" and value.startswith("#"):
                ids.add(value[1:])
    return ids


def painted(value):
    return value is not None and value.strip() != "none"


# --- opacity ------------------------------------------------------------------------------------


def fold_opacity(root):
    """Moves `opacity` of single-paint shapes into their fill or stroke opacity; how many."""
    if root.find(".//{%s}style" % SVG) is not None:
        return 0  # style sheets could paint what the attributes do not say
    shared = referenced_ids(root)
    folded = 0

    def walk(el, fill, stroke, fill_opacity, stroke_opacity):
        if el.get("style") is not None:
            return  # paint set in a style attribute: not read here
        fill = el.get("fill", fill)
        stroke = el.get("stroke", stroke)
        fill_opacity = el.get("fill-opacity", fill_opacity)
        stroke_opacity = el.get("stroke-opacity", stroke_opacity)
        tag = local(el.tag)
        if tag in NOT_IN_PLACE:
            return
        if tag in SHAPES and el.get("opacity") is not None and el.get("id") not in shared:
            try_fold(el, fill, stroke, fill_opacity, stroke_opacity)
        for child in el:
            walk(child, fill, stroke, fill_opacity, stroke_opacity)

    def try_fold(el, fill, stroke, fill_opacity, stroke_opacity):
        nonlocal folded
        if any(el.get(m) is not None for m in MARKERS) or el.get("filter") or el.get("mask"):
            return
        fills = painted(fill) and local(el.tag) not in ("line",)
        strokes = painted(stroke)
        if fills == strokes:
            return  # both (the stroke covers part of the fill) or neither
        try:
            alpha = float(el.get("opacity"))
            inherited = float(fill_opacity if fills else stroke_opacity)
        except ValueError:
            return
        del el.attrib["opacity"]
        el.set("fill-opacity" if fills else "stroke-opacity",
               fmt(max(0.0, min(1.0, alpha)) * max(0.0, min(1.0, inherited))))
        folded += 1

    walk(root, "black", "none", "1", "1")
    return folded


# --- patterns -----------------------------------------------------------------------------------


NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"
COMMANDS = "MmLlHhVvCcSsQqTtAaZz"
ARITY = {"m": 2, "l": 2, "h": 1, "v": 1, "c": 6, "s": 4, "q": 4, "t": 2, "a": 7, "z": 0}


def moved_path(d, dx, dy):
    """Path data moved by (dx, dy), and a box around every point it names (control points and
    an arc's radii included, so that the box holds the path); None when it does not read."""
    if re.sub(r"[%s]|%s|[\s,]" % (COMMANDS, NUMBER), "", d):
        return None
    tokens = re.findall(r"[%s]|%s" % (COMMANDS, NUMBER), d)
    out, xs, ys = [], [], []
    x = y = sx = sy = 0.0
    i, command, start, implicit = 0, None, True, False
    while i < len(tokens):
        if tokens[i] in COMMANDS:
            command = tokens[i]
            i += 1
            out.append(command)
            implicit = False
            if command in "Zz":
                x, y = sx, sy
            continue
        if command is None or command in "Zz":
            return None
        lower = command.lower()
        n = ARITY[lower]
        args = tokens[i:i + n]
        if len(args) < n or any(t in COMMANDS for t in args):
            return None
        args = [float(t) for t in args]
        i += n
        if implicit:
            out.append(command)  # "l" after a first move written absolute below
            implicit = False
        # A path's first move is absolute even when written "m"; it is written "M", so that
        # paths put one after another still start where they did.
        relative = command.islower() and not start
        if start and command == "m":
            out[-1] = "M"
            implicit = True
        start = False
        if lower in "hv":
            if lower == "h":
                x = x + args[0] if relative else args[0]
            else:
                y = y + args[0] if relative else args[0]
            out.append(fmt(args[0] if relative else args[0] + (dx if lower == "h" else dy)))
        elif lower == "a":
            end_x = x + args[5] if relative else args[5]
            end_y = y + args[6] if relative else args[6]
            reach = max(abs(args[0]), abs(args[1]))
            xs.extend([x - reach, x + reach, end_x - reach, end_x + reach])
            ys.extend([y - reach, y + reach, end_y - reach, end_y + reach])
            x, y = end_x, end_y
            moved = args[:5] + (args[5:] if relative else [args[5] + dx, args[6] + dy])
            out.append(" ".join(fmt(v) for v in moved))
        else:
            moved = []
            for k in range(0, n, 2):
                xs.append(x + args[k] if relative else args[k])
                ys.append(y + args[k + 1] if relative else args[k + 1])
                moved += args[k:k + 2] if relative else [args[k] + dx, args[k + 1] + dy]
            x = x + args[n - 2] if relative else args[n - 2]
            y = y + args[n - 1] if relative else args[n - 1]
            out.append(" ".join(fmt(v) for v in moved))
        if lower == "m":
            sx, sy = x, y
            command = "l" if command == "m" else "L"  # further pairs after a move are lines
        xs.append(x)
        ys.append(y)
    if not xs:
        return None
    return " ".join(out), (min(xs) + dx, min(ys) + dy, max(xs) - min(xs), max(ys) - min(ys))


def shape_path(el, dx, dy):
    """Path data of a plain shape moved by (dx, dy), and its box."""
    tag = local(el.tag)
    if tag == "rect":
        x, y, w, h = (length(el, n) for n in ("x", "y", "width", "height"))
        if None in (x, y, w, h) or w <= 0 or h <= 0:
            return None
        if (length(el, "rx") or 0) or (length(el, "ry") or 0):
            return None
        x, y = x + dx, y + dy
        return "M%s,%sh%sv%sh%sz" % (fmt(x), fmt(y), fmt(w), fmt(h), fmt(-w)), (x, y, w, h)
    if tag in ("circle", "ellipse"):
        cx, cy = length(el, "cx"), length(el, "cy")
        if tag == "circle":
            rx = ry = length(el, "r")
        else:
            rx, ry = length(el, "rx"), length(el, "ry")
        if None in (cx, cy, rx, ry) or rx <= 0 or ry <= 0:
            return None
        cx, cy = cx + dx, cy + dy
        d = "M%s,%sa%s,%s 0 1,0 %s,0a%s,%s 0 1,0 %s,0z" % (
            fmt(cx - rx), fmt(cy), fmt(rx), fmt(ry), fmt(2 * rx), fmt(rx), fmt(ry), fmt(-2 * rx))
        return d, (cx - rx, cy - ry, 2 * rx, 2 * ry)
    if tag == "path" and el.get("d"):
        return moved_path(el.get("d"), dx, dy)
    return None


GEOMETRY = {"x", "y", "width", "height", "cx", "cy", "r", "rx", "ry", "d"}
# What a shape in a tile may carry besides its geometry: paint that applies to it alone.
TILE_PAINT = {"fill", "fill-opacity", "fill-rule", "opacity", "stroke", "stroke-opacity",
              "stroke-width", "stroke-linecap", "stroke-linejoin", "stroke-miterlimit"}


def tile_items(pattern):
    """A pattern made of plain shapes, alone or in groups of plain shapes, as
    [(group attributes or None, [(shape, reach)])], reach being how far its stroke spreads;
    None for any other pattern."""
    if pattern.get("patternUnits") != "userSpaceOnUse":
        return None
    if pattern.get("patternContentUnits") not in (None, "userSpaceOnUse"):
        return None
    if any(pattern.get(n) is not None for n in ("patternTransform", "viewBox", "transform",
                                                "style", "opacity")):
        return None
    if any(local(n) == "href" for n in pattern.attrib):
        return None
    w, h = length(pattern, "width"), length(pattern, "height")
    if not w or not h or w <= 0 or h <= 0 or length(pattern, "x") is None or length(pattern, "y") is None:
        return None

    def shape(el, stroke, width):
        if set(el.attrib) - GEOMETRY - TILE_PAINT or shape_path(el, 0, 0) is None:
            return None
        stroke = el.get("stroke", stroke)
        width = length(el, "stroke-width", width) if el.get("stroke-width") else width
        if width is None:
            return None
        reach = width / 2 * 4 if painted(stroke) else 0.0  # miters reach past half the width
        bx, by, bw, bh = shape_path(el, 0, 0)[1]
        if bx - reach < 0 or by - reach < 0 or bx + bw + reach > w or by + bh + reach > h:
            return None  # reaches into the next tile: copies would overlap
        return (el, reach)

    items = []
    for child in pattern:
        if not isinstance(child.tag, str) or local(child.tag) in ("title", "desc"):
            continue
        if local(child.tag) == "g":
            if set(child.attrib) - TILE_PAINT:
                return None
            stroke, width = child.get("stroke", "none"), length(child, "stroke-width", 1.0)
            shapes = [shape(el, stroke, width) for el in child if isinstance(el.tag, str)]
            if None in shapes:
                return None
            items.append((dict(child.attrib), shapes))
            continue
        if local(child.tag) not in ("rect", "circle", "ellipse", "path"):
            return None
        if not painted(child.get("fill", "black")) and not painted(child.get("stroke")):
            continue  # paints nothing
        got = shape(child, "none", 1.0)
        if got is None:
            return None
        items.append((None, [got]))
    return items


INHERITED_PAINT = TILE_PAINT - {"opacity"} | {"color", "paint-order"}


def inherits_paint(el, parents, root):
    """Whether a group between el and the root sets paint that el's content would take."""
    el = parents.get(el)
    while el is not None and el is not root:
        if el.get("style") is not None or set(el.attrib) & INHERITED_PAINT:
            return True
        el = parents.get(el)
    return False


def expand_patterns(root, fresh_id):
    """Writes pattern-filled rectangles as plain paths; how many."""
    patterns = {p.get("id"): p for p in root.iter("{%s}pattern" % SVG) if p.get("id")}
    if not patterns:
        return 0
    shared = referenced_ids(root)
    parents = {child: parent for parent in root.iter() for child in parent}
    expanded = 0
    for el in list(root.iter("{%s}rect" % SVG)):
        match = re.fullmatch(r"\s*url\(\s*#([^)\s]+)\s*\)\s*", el.get("fill") or "")
        if not match or match.group(1) not in patterns:
            continue
        pattern = patterns[match.group(1)]
        if el.get("id") in shared or any(a in el.attrib for a in ("transform", "style", "rx", "ry",
                                                                    "filter", "mask")):
            continue
        try:
            float(el.get("fill-opacity", "1")), float(el.get("opacity", "1"))
        except ValueError:
            continue
        if painted(el.get("stroke")) or any(el.get(m) is not None for m in MARKERS):
            continue
        if inherits_paint(el, parents, root) or inherits_paint(pattern, parents, root):
            continue  # the copies would take paint the tile's shapes do not
        items = tile_items(pattern)
        x, y, w, h = (length(el, n) for n in ("x", "y", "width", "height"))
        if items is None or None in (x, y, w, h) or w <= 0 or h <= 0:
            continue
        tw, th = length(pattern, "width"), length(pattern, "height")
        px, py = length(pattern, "x"), length(pattern, "y")
        group = ET.Element("{%s}g" % SVG)
        for name in ("id", "opacity", "clip-path"):
            if el.get(name) is not None:
                group.set(name, el.get(name))
        if el.get("fill-opacity") is not None:
            group.set("opacity", fmt(float(el.get("opacity", "1")) * float(el.get("fill-opacity"))))
        crosses = False
        i0, i1 = math.floor((x - px) / tw), math.ceil((x + w - px) / tw)
        j0, j1 = math.floor((y - py) / th), math.ceil((y + h - py) / th)
        # Every shape's copies over the rectangle as one path, in the tile's order: copies lie
        # in tiles of their own, so each still covers only what it covered in the tile.
        for attributes, shapes in items:
            holder = group if attributes is None else ET.SubElement(group, "{%s}g" % SVG, attributes)
            for shape, reach in shapes:
                parts = []
                for j in range(j0, j1):
                    for i in range(i0, i1):
                        d, (bx, by, bw, bh) = shape_path(shape, px + i * tw, py + j * th)
                        bx, by, bw, bh = bx - reach, by - reach, bw + 2 * reach, bh + 2 * reach
                        if bx >= x + w or by >= y + h or bx + bw <= x or by + bh <= y:
                            continue
                        if bx < x or by < y or bx + bw > x + w or by + bh > y + h:
                            crosses = True
                        parts.append(d)
                if parts:
                    attrs = {k: v for k, v in shape.attrib.items() if k not in GEOMETRY}
                    attrs["d"] = "".join(parts)
                    ET.SubElement(holder, "{%s}path" % SVG, attrs)
        if crosses:
            if el.get("clip-path") is not None:
                continue  # two clips would need a group more; left as it is
            clip_id = fresh_id("lk-tiles-")
            defs = root.find("{%s}defs" % SVG)
            if defs is None:
                defs = ET.Element("{%s}defs" % SVG)
                root.insert(0, defs)
            clip = ET.SubElement(defs, "{%s}clipPath" % SVG, {"id": clip_id})
            ET.SubElement(clip, "{%s}rect" % SVG,
                          {"x": fmt(x), "y": fmt(y), "width": fmt(w), "height": fmt(h)})
            group.set("clip-path", "url(#%s)" % clip_id)
        parent = parents[el]
        index = list(parent).index(el)
        group.tail = el.tail
        parent.remove(el)
        parent.insert(index, group)
        expanded += 1
    # Patterns nothing paints with any more go.
    used = {m for el in root.iter() for v in el.attrib.values()
            for m in re.findall(r"url\(\s*#([^)\s]+)\s*\)", v)} | shared
    for parent in list(root.iter()):
        for child in list(parent):
            if local(child.tag) == "pattern" and child.get("id") not in used:
                parent.remove(child)
    return expanded


# --- smooth backdrops ---------------------------------------------------------------------------


def smooth_backdrop(el, root):
    """Whether el is a rectangle over the whole picture filled with a gradient whose colours
    change gently (no two stops closer than a fiftieth): such a layer has no edge to lose when
    the renderer draws it at a fraction of its pixels and stretches it."""
    if local(el.tag) != "rect" or set(el.attrib) - {"x", "y", "width", "height", "fill"}:
        return False
    view = [float(v) for v in re.split(r"[\s,]+", (root.get("viewBox") or "").strip()) if v]
    if len(view) != 4:
        view = [0.0, 0.0, length(root, "width", None), length(root, "height", None)]
        if None in view:
            return False
    x, y, w, h = (length(el, n) for n in ("x", "y", "width", "height"))
    if None in (x, y, w, h) or x > view[0] or y > view[1] or x + w < view[0] + view[2] \
            or y + h < view[1] + view[3]:
        return False
    match = re.fullmatch(r"\s*url\(\s*#([^)\s]+)\s*\)\s*", el.get("fill") or "")
    if not match:
        return False
    gradient = next((g for g in root.iter() if g.get("id") == match.group(1)), None)
    if gradient is None or local(gradient.tag) not in ("linearGradient", "radialGradient"):
        return False
    if any(local(n) == "href" for n in gradient.attrib) or gradient.get("gradientTransform"):
        return False
    offsets = []
    for stop in gradient:
        if local(stop.tag) != "stop":
            continue
        try:
            offsets.append(float(stop.get("offset", "0").rstrip("%")) /
                           (100 if stop.get("offset", "").endswith("%") else 1))
        except ValueError:
            return False
    return len(offsets) >= 2 and all(b - a >= 0.02 for a, b in zip(offsets, offsets[1:]))


# --- nested filters -----------------------------------------------------------------------------


def parse_transform(text):
    """The linear part (a, b, c, d) of an SVG transform list, or None when it does not read."""
    a, b, c, d = 1.0, 0.0, 0.0, 1.0
    for name, args in re.findall(r"([a-zA-Z]+)\s*\(([^)]*)\)", text or ""):
        try:
            v = [float(x) for x in re.split(r"[\s,]+", args.strip()) if x]
        except ValueError:
            return None
        if name == "matrix" and len(v) == 6:
            m = v[:4]
        elif name == "translate" and len(v) in (1, 2):
            m = [1, 0, 0, 1]
        elif name == "scale" and len(v) in (1, 2):
            m = [v[0], 0, 0, v[-1] if len(v) == 2 else v[0]]
        elif name == "rotate" and len(v) in (1, 3):
            t = math.radians(v[0])
            m = [math.cos(t), math.sin(t), -math.sin(t), math.cos(t)]
        elif name == "skewX" and len(v) == 1:
            m = [1, 0, math.tan(math.radians(v[0])), 1]
        elif name == "skewY" and len(v) == 1:
            m = [1, math.tan(math.radians(v[0])), 0, 1]
        else:
            return None
        # current * m
        a, b, c, d = (a * m[0] + c * m[1], b * m[0] + d * m[1],
                      a * m[2] + c * m[3], b * m[2] + d * m[3])
    return a, b, c, d


def mapped_effect(kind, value, linear, shadow_kind):
    """An effect's parameters ("dx dy blur colour opacity" or "blur") under a linear map."""
    a, b, c, d = linear
    scale = math.sqrt(abs(a * d - b * c))
    parts = value.split()
    if kind == shadow_kind:
        dx, dy, blur = float(parts[0]), float(parts[1]), float(parts[2])
        return " ".join([fmt(a * dx + c * dy), fmt(b * dx + d * dy), fmt(blur * scale)] + parts[3:])
    return fmt(float(parts[0]) * scale)


# A group that may be cut in pieces: each piece drawn on its own looks as the group did, since
# nothing in these attributes blends the group's content as one.
SPLITTABLE = {"transform", "clip-path", "fill", "stroke", "stroke-width", "fill-opacity",
              "stroke-opacity", "stroke-linecap", "stroke-linejoin", "fill-rule", "font-size",
              "font-family", "font-weight", "text-anchor", "stroke-miterlimit", "filter"}


def hoist_filters(root, effect_of, saturates, shadow_kind):
    """Cuts top-level groups around nested elements whose filter the renderer draws.

    effect_of(element) gives (kind, value) for an element with such a filter; saturates(ref) says
    whether a filter only changes colours pixel by pixel (a group with it may be cut, each piece
    keeping it). Returns {top-level piece: (kind, value in the picture's units)}.
    """
    shared = referenced_ids(root)

    def has_effect_below(el):
        return any(effect_of(e) for e in el.iter() if e is not el)

    def splittable(el):
        if local(el.tag) != "g" or el.get("id") is not None or el.get("data-latchkey-layer") is not None:
            return False
        if set(el.attrib) - SPLITTABLE:
            return False
        ref = re.fullmatch(r"\s*url\(\s*#([^)\s]+)\s*\)\s*", el.get("filter") or "")
        if el.get("filter") is not None and not (ref and saturates(ref.group(1))):
            return False
        return parse_transform(el.get("transform")) is not None

    def pieces(el, linear):
        """[(element, effect or None)] that draw el in order, effects in the picture's units."""
        effect = effect_of(el)
        if effect:
            own = parse_transform(el.get("transform"))
            if own is None:
                return None
            a, b, c, d = linear
            total = (a * own[0] + c * own[1], b * own[0] + d * own[1],
                     a * own[2] + c * own[3], b * own[2] + d * own[3])
            return [(el, (effect[0], mapped_effect(effect[0], effect[1], total, shadow_kind)))]
        if not has_effect_below(el):
            return [(el, None)]
        if not splittable(el):
            return None
        own = parse_transform(el.get("transform"))
        a, b, c, d = linear
        inner = (a * own[0] + c * own[1], b * own[0] + d * own[1],
                 a * own[2] + c * own[3], b * own[2] + d * own[3])
        out = []
        plain = None
        for child in el:
            if not isinstance(child.tag, str):
                continue
            got = pieces(child, inner)
            if got is None:
                return None
            for piece, piece_effect in got:
                if piece_effect is None:
                    if plain is None:
                        plain = ET.Element(el.tag, dict(el.attrib))
                        out.append((plain, None))
                    plain.append(piece)
                else:
                    plain = None
                    wrapper = ET.Element(el.tag, dict(el.attrib))
                    wrapper.append(piece)
                    out.append((wrapper, piece_effect))
        return out

    hoisted = {}
    layout = []
    for child in list(root):
        if not isinstance(child.tag, str) or local(child.tag) in NOT_IN_PLACE or effect_of(child) \
                or not has_effect_below(child):
            layout.append(child)
            continue
        got = pieces(child, (1.0, 0.0, 0.0, 1.0))
        if got is None or any(piece.get("id") in shared for piece, _ in got if piece.get("id")):
            layout.append(child)
            continue
        for piece, effect in got:
            if effect is not None:
                # The filter goes: the renderer draws it from the piece, in the picture's units.
                inner = piece
                while effect_of(inner) is None:
                    inner = next(e for e in inner if isinstance(e.tag, str))
                del inner.attrib["filter"]
                hoisted[piece] = effect
            piece.tail = "\n"
            layout.append(piece)
    if hoisted:
        for child in list(root):
            root.remove(child)
        for el in layout:
            root.append(el)
    return hoisted
