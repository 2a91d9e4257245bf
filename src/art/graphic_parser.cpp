/*
 * Turns one JSON entry into a GraphicDef, reporting what is wrong through a FieldReader that names
 * the entry's number. parseGraphic first settles which of the three kinds the entry is, then reads
 * that kind's own fields, then the box, alpha and span. Faults in optional styling leave the
 * defaults in place, while a missing essential makes the entry unusable. That verdict is mostly
 * held back to the end, so one pass reports as many faults as it can.
 */
#include "art/graphic_parser.h"

#include <array>
#include <charconv>

namespace latchkey {
namespace {

// "#fa0" has each digit doubled to "ffaa00" and gives 0xffaa00. The length test counts the '#' and
// also makes reading s[0] valid for empty input.
std::optional<std::uint32_t> parseColour(std::string_view s) {
  if (s.size() != 4 && s.size() != 7) return std::nullopt;
  if (s[0] != '#') return std::nullopt;
  std::string hex(s.substr(1));
  if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
  std::uint32_t v = 0;
  auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
  // from_chars stops quietly at the first character that is not a hex digit, so the end is
  // compared too; "#12345g" would otherwise pass as 0x12345.
  if (ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
  return v;
}

std::optional<HAlign> parseAlign(std::string_view s) {
  if (s == "left") return HAlign::Left;
  if (s == "centre" || s == "center") return HAlign::Centre;
  if (s == "right") return HAlign::Right;
  return std::nullopt;
}

// Each field overwrites the style only when it is present and valid, so the caller's defaults
// survive the rest. If both spellings of colour are given, "color" is read last and wins.
void readTextStyle(const Json& g, const FieldReader& r, TextStyle& style) {
  if (auto size = r.number(g, "size", 1, 1000)) style.size = *size;
  for (const char* key : {"colour", "color"})
    if (auto c = r.string(g, key)) {
      if (auto v = parseColour(*c))
        style.colour = *v;
      else
        r.bad(key, "a colour \"#RRGGBB\" or \"#RGB\"");
    }
  if (auto bold = r.boolean(g, "bold")) style.bold = *bold;
  if (auto align = r.string(g, "align")) {
    if (auto a = parseAlign(*align))
      style.align = *a;
    else
      r.bad("align", "\"left\", \"centre\" or \"right\"");
  }
}

// Resolves a picture against the art file's folder and checks that it is there. The stored path
// is absolute and keeps the "#id" of a sheet element.
std::optional<std::string> resolvePicture(const std::string& picture, const SymbolContext& ctx,
                                          const FieldReader& r) {
  // "lamp.svg#on" splits into file "lamp.svg" and id "on". With no '#', substr up to npos takes
  // the whole text and the id stays empty; "lamp.svg#" is refused.
  auto hash = picture.find('#');
  std::string file = picture.substr(0, hash);
  std::string id = hash == std::string::npos ? "" : picture.substr(hash + 1);
  if (file.empty() || (hash != std::string::npos && id.empty())) {
    r.bad("picture", "\"file.svg\" or \"file.svg#id\"");
    return std::nullopt;
  }
  std::filesystem::path full = (ctx.dir / file).lexically_normal();
  // A picture with a problem is reported, but its path is still returned, so the graphic is kept.
  if (auto why = ctx.pictures.problem(full, id))
    r.fault(FaultKind::PictureNotFound, picture,
            "picture not found " + inQuotes(picture) + r.where() + ": " + *why);
  return full.string() + (id.empty() ? "" : "#" + id);
}

}  // namespace

std::optional<GraphicDef> parseGraphic(const Json& entry, int index, const SymbolContext& ctx) {
  FieldReader r = ctx.reader.within(" in graphic #" + std::to_string(index));
  if (!r.expectObject(entry, "graphics")) return std::nullopt;

  static constexpr std::array<const char*, 3> kKinds = {"picture", "text", "area"};
  int kinds = 0;
  for (const char* k : kKinds) kinds += entry.contains(k) ? 1 : 0;
  // Zero kinds leaves nothing to build and two would be ambiguous, so both are refused before any
  // other field is read.
  if (kinds != 1) {
    r.fault(FaultKind::BadField, "#" + std::to_string(index),
            "graphic #" + std::to_string(index) +
                " needs exactly one of \"picture\", \"text\" or \"area\"");
    return std::nullopt;
  }

  GraphicDef g;
  // Cleared instead of returning at once, so that the remaining fields are still read and their
  // faults reported.
  bool usable = true;
  if (entry.contains("picture")) {
    r.onlyKnown(entry, {"picture", "box", "span", "alpha"});
    g.kind = GraphicKind::Picture;
    auto picture = r.string(entry, "picture");
    auto resolved = picture ? resolvePicture(*picture, ctx, r) : std::nullopt;
    if (resolved)
      g.picture = *resolved;
    else
      usable = false;
  } else if (entry.contains("text")) {
    r.onlyKnown(entry,
                {"text", "box", "span", "alpha", "size", "colour", "color", "bold", "align"});
    g.kind = GraphicKind::Text;
    if (auto text = r.string(entry, "text"))
      g.text = *text;
    else
      usable = false;
    readTextStyle(entry, r, g.style);
  } else {
    r.onlyKnown(entry, {"area", "box", "span"});
    auto area = r.string(entry, "area");
    // An empty optional equals neither word and falls to the last branch. There only an actual
    // string is reported, because r.string() has already reported a missing type match.
    if (area == "tap") {
      g.kind = GraphicKind::TapArea;
    } else if (area == "drop") {
      g.kind = GraphicKind::DropArea;
    } else {
      if (area) r.bad("area", "\"tap\" or \"drop\"");
      usable = false;
    }
  }

  auto box = r.box(entry, "box", true);
  if (box)
    g.box = *box;
  else
    usable = false;
  if (auto alpha = r.number(entry, "alpha", 0, 1)) g.alpha = *alpha;

  // Without a span the graphic covers every frame of the symbol, from 1 to ctx.frames.
  g.first = 1;
  g.last = ctx.frames;
  if (auto span = r.span(entry)) {
    // fitSpan can refuse the span, and then the graphic is dropped. The box and alpha have been
    // read by now, so their faults are not lost.
    auto fitted = fitSpan(ctx, r, *span, "#" + std::to_string(index));
    if (!fitted) return std::nullopt;
    std::tie(g.first, g.last) = *fitted;
  }
  if (!usable) return std::nullopt;
  return g;
}

}  // namespace latchkey
