#!/usr/bin/python3
"""Writes the walkthrough pages the hint button opens: assets/hints/roomN.html, one per room.

Each page is made from a small text file, docs/hints/roomN.txt, that a room's author edits as the
room changes. Its lines:

    title: Room 1 · The Study          the page's heading
    intro: One or two sentences.       shown above the steps
    step: The first finds              a new step, in the order of play
    nudge: Where to look.              shown first when the step is opened
    answer: What to do, exactly.       shown only when asked for; several lines make paragraphs
    picture: 005_zoom07_open.png       a screenshot of docs/screens/roomN (several allowed)

Lines starting with # and empty lines are skipped. Every step is folded until the player opens
it, and inside it the nudge comes before the answer, so one step at a time is given away. The
pictures are copied, scaled down to 320 pixels wide as JPEG, into assets/hints/pictures/roomN/.

Usage: tools/make_hint_pages.py [--check] [ROOM ...]   (all rooms when none is named)
  --check writes nothing: it fails when a page is not what its text file makes, or a picture
  it shows is missing (a test runs it, so an edited text file is not forgotten).
Needs: python3-gi with GdkPixbuf to scale pictures (scripts/deps.sh pages installs it); --check
needs only python3.
"""

import html
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCES = ROOT / "docs" / "hints"
SCREENS = ROOT / "docs" / "screens"
PAGES = ROOT / "assets" / "hints"
PICTURE_WIDTH = 320

KEYS = ("title", "intro", "step", "nudge", "answer", "picture")


def fail(where, what):
    sys.exit(f"{where}: {what}")


def read_source(path):
    page = {"title": "", "intro": [], "steps": []}
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        key, sep, value = line.partition(":")
        key, value = key.strip(), value.strip()
        where = f"{path}:{number}"
        if not sep or key not in KEYS:
            fail(where, f"expected one of {', '.join(k + ':' for k in KEYS)}")
        if not value:
            fail(where, f"{key}: needs a text")
        if key == "title":
            page["title"] = value
        elif key == "intro":
            page["intro"].append(value)
        elif key == "step":
            page["steps"].append({"title": value, "nudge": [], "answer": [], "pictures": []})
        else:
            if not page["steps"]:
                fail(where, f"{key}: comes after a step: line")
            page["steps"][-1][{"picture": "pictures"}.get(key, key)].append(value)
    if not page["title"]:
        fail(path, "no title: line")
    for step in page["steps"]:
        if not step["nudge"] or not step["answer"]:
            fail(path, f"step \"{step['title']}\" needs a nudge: and an answer:")
    return page


def scaled_picture(room, name, check=False):
    """Copies a screenshot of the room, scaled down, beside the page; returns its relative path.
    With check, only says where it would be, failing when it is not there."""
    target = PAGES / "pictures" / room / (Path(name).stem + ".jpg")
    if check:
        if not target.is_file():
            fail(SOURCES / f"{room}.txt", f"picture {name}: {target} is missing")
        return f"pictures/{room}/{target.name}"
    import gi

    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf

    source = SCREENS / room / name
    if not source.is_file():
        fail(SOURCES / f"{room}.txt", f"picture {name}: no such screenshot in {SCREENS / room}")
    if not target.exists() or target.stat().st_mtime < source.stat().st_mtime:
        target.parent.mkdir(parents=True, exist_ok=True)
        full = GdkPixbuf.Pixbuf.new_from_file(str(source))
        height = round(full.get_height() * PICTURE_WIDTH / full.get_width())
        small = full.scale_simple(PICTURE_WIDTH, height, GdkPixbuf.InterpType.HYPER)
        small.savev(str(target), "jpeg", ["quality"], ["88"])
    return f"pictures/{room}/{target.name}"


def paragraphs(lines):
    return "\n".join(f"<p>{html.escape(t)}</p>" for t in lines)


def render(room, page, check=False):
    out = [
        "<!DOCTYPE html>",
        '<html lang="en">',
        "<head>",
        '<meta charset="utf-8">',
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        f"<title>{html.escape(page['title'])} · Latchkey walkthrough</title>",
        '<link rel="stylesheet" href="walkthrough.css">',
        "</head>",
        "<body>",
        "<main>",
        "<!-- Made by tools/make_hint_pages.py from docs/hints/" + room + ".txt: edit that file. -->",
        f"<h1>{html.escape(page['title'])}</h1>",
        f'<div class="intro">{paragraphs(page["intro"])}</div>',
    ]
    for number, step in enumerate(page["steps"], 1):
        pictures = "".join(
            f'<figure><img src="{scaled_picture(room, p, check)}" alt="{html.escape(step["title"])}">'
            "</figure>"
            for p in step["pictures"]
        )
        out += [
            '<details class="step">',
            f"<summary>Step {number}: {html.escape(step['title'])}</summary>",
            '<details class="nudge"><summary>A nudge</summary>',
            paragraphs(step["nudge"]),
            "</details>",
            '<details class="answer"><summary>The answer</summary>',
            paragraphs(step["answer"]),
            pictures,
            "</details>",
            "</details>",
        ]
    out += [
        "<footer><p>Open one step at a time: the nudge first, the answer only if you need it."
        " This page is part of the game and works without a network.</p></footer>",
        "</main>",
        "</body>",
        "</html>",
        "",
    ]
    return "\n".join(out)


def main():
    args = sys.argv[1:]
    check = "--check" in args
    rooms = [a for a in args if a != "--check"]
    rooms = rooms or sorted(p.stem for p in SOURCES.glob("room*.txt"))
    for room in rooms:
        source = SOURCES / f"{room}.txt"
        if not source.is_file():
            fail(source, "no such file")
        page = read_source(source)
        target = PAGES / f"{room}.html"
        text = render(room, page, check)
        if check:
            if not target.is_file() or target.read_text(encoding="utf-8") != text:
                fail(target, f"not made from {source.relative_to(ROOT)}: run tools/make_hint_pages.py {room}")
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text, encoding="utf-8")
        print(f"wrote {target.relative_to(ROOT)} ({len(page['steps'])} steps)")


if __name__ == "__main__":
    main()
