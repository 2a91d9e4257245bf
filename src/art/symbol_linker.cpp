/*
 * Turns layers that name symbols into layers that point at them, in three passes that must run in
 * order. lookUp() resolves names to draft indexes, walk() searches depth-first and clears the
 * links that would close a cycle or nest too deep, and attach() moves the surviving layers into
 * the definitions. The passes share targets_, where an empty slot means the layer is dropped.
 */
#include "art/symbol_linker.h"

#include <algorithm>
#include <optional>

namespace latchkey {
namespace {

// Open means the node is on path_ now, so meeting it again closes a cycle. Done means its height
// is final.
enum class Mark { New, Open, Done };

class Linker {
 public:
  Linker(std::vector<SymbolDraft>& drafts, std::vector<ArtFault>& faults)
      : drafts_(drafts),
        faults_(faults),
        targets_(drafts.size()),
        marks_(drafts.size(), Mark::New),
        height_(drafts.size(), 1) {}

  void lookUp(const std::map<std::string, std::size_t, std::less<>>& byName) {
    for (std::size_t i = 0; i < drafts_.size(); ++i)
      for (const LayerDraft& l : drafts_[i].layers) {
        auto it = byName.find(l.symbol);
        if (it == byName.end())
          fault(i, FaultKind::UnknownSymbol, l.symbol,
                "unknown symbol " + inQuotes(l.symbol) + l.where);
        // Unknown names get an empty slot too, so that targets_[i][k] keeps matching layers[k].
        targets_[i].push_back(it == byName.end() ? std::nullopt
                                                 : std::optional<std::size_t>(it->second));
      }
  }

  // Depth-first over the layers, on a heap stack: art may nest symbols thousands deep.
  void walk() {
    for (std::size_t start = 0; start < drafts_.size(); ++start) {
      if (marks_[start] != Mark::New) continue;
      marks_[start] = Mark::Open;
      path_.push_back({start, 0});
      while (!path_.empty()) step();
    }
  }

  // Children are shared pointers to the drafts' definitions, so a child may be attached before its
  // own layers are filled in. The layer definitions are moved out, so this can run only once.
  void attach() {
    for (std::size_t i = 0; i < drafts_.size(); ++i)
      for (std::size_t k = 0; k < drafts_[i].layers.size(); ++k) {
        if (!targets_[i][k]) continue;
        LayerDef layer = std::move(drafts_[i].layers[k].def);
        layer.symbol = drafts_[*targets_[i][k]].def;
        drafts_[i].def->layers.push_back(std::move(layer));
      }
  }

 private:
  struct Step {
    std::size_t node;
    std::size_t layer;
  };

  // Does one move of the search: finish the top node, enter a child, or settle one layer and
  // advance.
  void step() {
    // push_back below may move the stack's storage, so `top` must not be used after it; the node
    // index is copied for that reason.
    Step& top = path_.back();
    const std::size_t node = top.node;
    if (top.layer == targets_[node].size()) {
      marks_[node] = Mark::Done;
      path_.pop_back();
      return;
    }
    auto& target = targets_[node][top.layer];
    const LayerDraft& layer = drafts_[node].layers[top.layer];
    if (!target) {
      ++top.layer;
      return;
    }
    std::size_t child = *target;
    switch (marks_[child]) {
      case Mark::New:
        marks_[child] = Mark::Open;
        path_.push_back({child, 0});  // this layer is looked at again once the child is done
        return;
      case Mark::Open:
        fault(node, FaultKind::Cycle, layer.label,
              "cycle " + inQuotes(cycleText(child)) + layer.where);
        target.reset();
        break;
      case Mark::Done:
        // Heights count symbols, with a leaf at 1. A child of height 63 brings its parent to 64,
        // which is allowed; a child of height 64 would make 65 and loses its link.
        if (height_[child] + 1 > kMaxNesting) {
          fault(node, FaultKind::TooDeep, layer.label,
                "nesting deeper than " + std::to_string(kMaxNesting) + " symbols" + layer.where);
          target.reset();
        } else {
          height_[node] = std::max(height_[node], height_[child] + 1);
        }
        break;
    }
    ++path_.back().layer;
  }

  // "a -> b -> a" for the cycle that the top of the path closes back to `back`.
  std::string cycleText(std::size_t back) const {
    // The search succeeds because an Open node is on the path: it is marked when pushed and
    // becomes Done when popped.
    auto from =
        std::find_if(path_.begin(), path_.end(), [&](const Step& s) { return s.node == back; });
    std::string text;
    for (auto it = from; it != path_.end(); ++it) text += drafts_[it->node].def->name + " -> ";
    return text + drafts_[back].def->name;
  }

  void fault(std::size_t node, FaultKind kind, std::string name, std::string_view what) {
    const SymbolDef& def = *drafts_[node].def;
    faults_.push_back(makeFault(kind, def.file, def.name, std::move(name), what));
  }

  std::vector<SymbolDraft>& drafts_;
  std::vector<ArtFault>& faults_;
  std::vector<std::vector<std::optional<std::size_t>>> targets_;
  std::vector<Mark> marks_;
  std::vector<int> height_;
  std::vector<Step> path_;
};

}  // namespace

void linkSymbols(std::vector<SymbolDraft>& drafts,
                 const std::map<std::string, std::size_t, std::less<>>& byName,
                 std::vector<ArtFault>& faults) {
  Linker linker(drafts, faults);
  linker.lookUp(byName);
  linker.walk();
  linker.attach();
}

}  // namespace latchkey
