#!/usr/bin/env python3
"""Draws the socket of each item of a room: the place in a close-up where the item goes, shown as
a round recess with a steel rim, sunk in the shape of the item's own outline, with a faint picture
of the item in its colours; no dashed ring, which read as an item to take.

    tools/item_sockets.py assets/art/pictures/room2/items

reads itemN.svg and writes socketN.svg beside it; run it again after redrawing an item."""
import pathlib
import re
import sys

RING = ('<circle cx="28" cy="28" r="27.5" fill="#9fb0b4" opacity="0.55"/>'
        '<circle cx="28" cy="28" r="25.5" fill="#061617" opacity="0.55"/>'
        '<path d="M6 24 A22 22 0 0 1 50 24" fill="none" stroke="#000000" stroke-width="3" '
        'opacity="0.35"/>')


def recoloured(body, colour):
    body = re.sub(r'fill="(?!none)[^"]*"', 'fill="%s"' % colour, body)
    body = re.sub(r'stroke="(?!none)[^"]*"', 'stroke="%s"' % colour, body)
    return re.sub(r' opacity="[^"]*"', '', body)


def socket(svg):
    head, rest = svg.split('<defs>', 1)
    defs, rest = rest.split('</defs>', 1)
    body = rest[:rest.rindex('</svg>')].replace(' filter="url(#sh)"', '')
    # A socket is flat: the renderer's drop-shadow layers of the item picture are left out, so
    # the three copies below are plain groups.
    body = re.sub(r' (id="lk-[^"]*"|data-latchkey-[a-z]+="[^"]*")', '', body)
    return (head + '<defs>' + defs + '</defs>\n' + RING + '\n'
            '<g transform="translate(0,1.2)" opacity="0.55">' + recoloured(body, '#b8d4d2') + '</g>\n'
            '<g opacity="0.85">' + recoloured(body, '#0b2224') + '</g>\n'
            '<g opacity="0.78">' + body + '</g>\n</svg>\n')


def main():
    folder = pathlib.Path(sys.argv[1])
    items = sorted(folder.glob('item*.svg'))
    if not items:
        sys.exit('%s: no itemN.svg pictures' % folder)
    for item in items:
        out = folder / item.name.replace('item', 'socket', 1)
        out.write_text(socket(item.read_text()))


if __name__ == '__main__':
    main()
