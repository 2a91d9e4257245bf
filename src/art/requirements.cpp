/*
 * Compares the names that code relies on with the loaded art and returns one message per unmet
 * requirement. checkRequirements() looks up each symbol and hands it to check(), which either
 * follows a slash path down the layers to the symbols to judge or tests that the path itself
 * exists. The search goes level by level, keeping all symbols reached so far, because layers of
 * one name may hold different symbols.
 */
#include "art/requirements.h"

#include <exception>
#include <set>
#include <string_view>
#include <utility>

namespace latchkey {
namespace {

// The parts are views into the text of `path`, so that text must outlive them. "a/b" gives two
// parts, and an empty path gives one empty part, not an empty list.
std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (true) {
    auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// How far along `parts` some chain of named layers reaches from `root` (the parts matched) and
// the symbol where the first unmatched part was missed. Layers of one name may hold different
// symbols on different frames, so every branch counts.
std::pair<std::size_t, const SymbolDef*> reach(const SymbolDef& root,
                                               const std::vector<std::string_view>& parts) {
  std::vector<const SymbolDef*> level{&root};
  for (std::size_t depth = 0; depth < parts.size(); ++depth) {
    std::vector<const SymbolDef*> next;
    // A symbol placed by several matching layers enters the next level once, so shared symbols do
    // not multiply the work from level to level.
    std::set<const SymbolDef*> seen;
    for (const SymbolDef* s : level)
      for (const LayerDef& l : s->layers)
        if (l.name == parts[depth] && l.symbol && seen.insert(l.symbol.get()).second)
          next.push_back(l.symbol.get());
    // When several symbols miss the part, the first stands for them in the message. For "a/b/c"
    // with no "c" below "b", this gives depth 2 and a symbol reached through "a/b".
    if (next.empty()) return {depth, level.front()};
    level = std::move(next);
  }
  return {parts.size(), nullptr};
}

// Every symbol that some chain of named layers along `parts` reaches from `root`.
std::vector<const SymbolDef*> reachAll(const SymbolDef& root,
                                       const std::vector<std::string_view>& parts) {
  std::vector<const SymbolDef*> level{&root};
  for (std::string_view part : parts) {
    std::vector<const SymbolDef*> next;
    std::set<const SymbolDef*> seen;
    for (const SymbolDef* s : level)
      for (const LayerDef& l : s->layers)
        if (l.name == part && l.symbol && seen.insert(l.symbol.get()).second)
          next.push_back(l.symbol.get());
    // A part without a match leaves the level empty and the remaining parts keep it so, hence an
    // empty result means the path is broken.
    level = std::move(next);
  }
  return level;
}

std::string neededBy(const ArtRequirement& req) {
  return req.why.empty() ? "" : " (needed by " + req.why + ")";
}

// Returns the first fault found, or nothing when the requirement is met. A path that fans out to
// several symbols needs every one of them to pass, not just one.
std::optional<ArtFault> check(const ArtLibrary& library, const ArtRequirement& req) {
  SymbolPtr sym = library.symbol(req.symbol);
  if (!sym)
    return makeFault(FaultKind::UnknownSymbol, library.location(), req.symbol, req.symbol,
                     "unknown symbol " + inQuotes(req.symbol) + neededBy(req));
  auto fault = [&](FaultKind kind, std::string_view what) {
    return makeFault(kind, sym->file, sym->name, req.name, std::string(what) + neededBy(req));
  };
  std::vector<const SymbolDef*> targets{sym.get()};
  // Child requirements carry their path in `name`, so `path` plays no part in choosing what they
  // are judged on.
  if (!req.path.empty() && req.kind != ArtRequirement::Child) {
    targets = reachAll(*sym, splitPath(req.path));
    if (targets.empty())
      return makeFault(FaultKind::MissingChild, sym->file, sym->name, req.path,
                       "missing child " + inQuotes(req.path) + neededBy(req));
  }
  for (const SymbolDef* t : targets) {
    std::string where = req.path.empty() ? "" : " in child " + inQuotes(req.path);
    if (req.kind == ArtRequirement::Label && !t->frameOf(req.name))
      return makeFault(FaultKind::MissingLabel, t->file, t->name, req.name,
                       "missing label " + inQuotes(req.name) + where + neededBy(req));
    if (req.kind == ArtRequirement::MinFrames && t->frames < req.frames)
      return makeFault(FaultKind::TooFewFrames, t->file, t->name, t->name,
                       "too few frames: " + std::to_string(t->frames) + ", needs at least " +
                           std::to_string(req.frames) + where + neededBy(req));
  }
  switch (req.kind) {
    case ArtRequirement::Label:
      break;
    case ArtRequirement::Child: {
      auto parts = splitPath(req.name);
      auto [matched, missedIn] = reach(*sym, parts);
      if (matched < parts.size()) {
        std::string what = "missing child " + inQuotes(req.name);
        // With no part matched, the message would only repeat the symbol the fault already names,
        // so the detail is added from the second part on.
        if (matched > 0)
          what += ": no " + inQuotes(parts[matched]) + " in symbol " + inQuotes(missedIn->name);
        return fault(FaultKind::MissingChild, what);
      }
      break;
    }
    case ArtRequirement::MinFrames:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> checkRequirements(const ArtLibrary& library,
                                           const std::vector<ArtRequirement>& requirements) {
  std::vector<std::string> lines;
  std::set<std::string> unknown;  // a missing symbol is reported once, not once per name
  for (const ArtRequirement& req : requirements) {
    // insert() fails for a name already in the set, so the first requirement on a missing symbol
    // goes on to check() and later ones are skipped.
    if (!library.symbol(req.symbol) && !unknown.insert(req.symbol).second) continue;
    try {
      if (auto f = check(library, req)) lines.push_back(std::move(f->text));
    } catch (const std::exception& e) {
      lines.push_back(library.location() + ": symbol " + inQuotes(req.symbol) +
                      ": requirement not checked: " + e.what());
    }
  }
  return lines;
}

}  // namespace latchkey
