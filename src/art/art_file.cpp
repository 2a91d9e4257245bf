/*
 * Reads one art file's text into a frame rate and a list of symbol drafts. Problems go to the
 * fault sink as they are met, and reading goes on wherever something usable remains: a bad symbol
 * name costs that symbol, while broken JSON or a root that is no object costs the whole file.
 */
#include "art/art_file.h"

#include <filesystem>
#include <system_error>

#include "art/field_reader.h"
#include "art/json_doc.h"

namespace latchkey {
namespace {

// A key repeated directly under "symbols" is a symbol defined twice; any other repeat is a
// duplicate name. For the path symbols, m8, layers the fault is filed under symbol m8 with the
// context "layers".
void reportDuplicates(const std::vector<DuplicateKey>& duplicates, FaultSink& sink) {
  for (const auto& d : duplicates) {
    const auto& p = d.path;
    if (p.size() == 1 && p[0] == "symbols") {
      sink.add(FaultKind::DuplicateSymbol, d.key, d.key,
               "duplicate symbol " + inQuotes(d.key) + ": defined twice in this file");
      continue;
    }
    std::string symbol = p.size() >= 2 && p[0] == "symbols" ? p[1] : "";
    std::string context;
    // Starts at 2 when the symbol is known, because the fault line already names it.
    for (std::size_t i = symbol.empty() ? 0 : 2; i < p.size(); ++i)
      if (!p[i].empty()) context += (context.empty() ? "" : "/") + p[i];
    sink.add(FaultKind::DuplicateName, symbol, d.key,
             "duplicate key " + inQuotes(d.key) + (context.empty() ? "" : " in " + context));
  }
}

// Normalizing works on the text alone, without the disk. If no absolute path can be made, the path
// as given is used.
std::filesystem::path folderOf(const std::string& file) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(file, ec);
  if (ec) full = file;
  return full.lexically_normal().parent_path();
}

}  // namespace

ArtFileContent readArtFile(const ArtSource& source, std::vector<ArtFault>& faults,
                           PictureIndex& pictures) {
  ArtFileContent content;
  FaultSink sink(faults, source.file);
  JsonDoc doc = parseJson(source.text);
  if (!doc.root) {
    sink.add(FaultKind::InvalidJson, "", source.file, "invalid JSON " + doc.error);
    return content;
  }
  reportDuplicates(doc.duplicates, sink);

  const Json& root = *doc.root;
  FieldReader r(sink, "");
  if (!root.is_object()) {
    sink.add(FaultKind::BadField, "", source.file,
             "bad art file: expected an object {\"fps\": ..., \"symbols\": {...}}");
    return content;
  }
  r.onlyKnown(root, {"fps", "symbols"});
  // Read before the symbols, so a file without a usable "symbols" object still hands back its rate
  // for comparison with the other files.
  content.fps = r.number(root, "fps", 1, 1000, true);

  auto symbols = root.find("symbols");
  if (symbols == root.end()) {
    r.missing("symbols");
    return content;
  }
  if (!symbols->is_object()) {
    r.bad("symbols", "an object {\"name\": {...}, ...}");
    return content;
  }
  const std::filesystem::path dir = folderOf(source.file);
  for (const auto& item : symbols->items()) {
    const std::string& name = item.key();
    // The name is refused before parsing, so no draft with an empty name or a '/' reaches the
    // library.
    if (name.empty() || name.find('/') != std::string::npos) {
      sink.add(FaultKind::BadField, "", name,
               "bad symbol name " + inQuotes(name) + ": expected a name without '/'");
      continue;
    }
    content.symbols.push_back(parseSymbol(name, item.value(), sink, dir, pictures));
  }
  return content;
}

}  // namespace latchkey
