#include "tools/explorer/puzzle_moves.h"

#include <algorithm>
#include <map>
#include <queue>

#include "puzzles/click_order.h"
#include "puzzles/confirmed_cyclers.h"
#include "puzzles/cycling_click.h"
#include "puzzles/number_dial.h"
#include "puzzles/tile_swap.h"

namespace latchkey::tools {

namespace {

// Between two taps: longer than any piece's feedback or glide, so every tap lands.
const std::string kSettle = "wait 600";

std::string tap(const std::string& path, const std::string& piece) {
  return "tap " + path + "/" + piece;
}

bool piecesShown(ClipRef face, const char* prefix, std::size_t count) {
  for (std::size_t k = 1; k <= count; ++k) {
    ClipRef p = face.child(prefix + std::to_string(k));
    if (!p || !p.visible()) return false;
  }
  return count > 0;
}

// Taps that bring cycler `piece` from the frame it shows to `want`, one frame a tap, the first
// again after `last` (the first frame it never shows when `last` is below its frame count).
void turnTo(std::vector<std::string>& out, const std::string& path, const std::string& piece,
            int shows, int want, int last) {
  if (want < 1 || want > last) return;
  for (int f = shows, guard = 0; f != want && guard <= last; ++guard) {
    out.push_back(tap(path, piece));
    out.push_back("wait 50");
    f = f >= last ? 1 : f + 1;
  }
}

// Already on the solution (its gate was shut when it got there): a full turn of one piece
// brings it back, and the check on the last tap finds it solved.
void fullTurn(std::vector<std::string>& out, const std::string& path, ClipRef piece, int last) {
  last = std::min(last > 0 ? last : piece.totalFrames(), piece.totalFrames());
  for (int k = 0; k < last; ++k) {
    out.push_back(tap(path, piece.name()));
    out.push_back("wait 50");
  }
}

// The fewest swaps of neighbours that take the board from `from` to `to`, as pairs of tiles.
std::vector<std::pair<int, int>> swapsTo(const std::vector<int>& from, const std::vector<int>& to,
                                         const std::vector<std::vector<int>>& next) {
  std::map<std::vector<int>, std::pair<std::vector<int>, std::pair<int, int>>> came;
  std::queue<std::vector<int>> todo;
  came[from] = {{}, {0, 0}};
  todo.push(from);
  constexpr std::size_t kMaxBoards = 400000;
  while (!todo.empty() && came.size() < kMaxBoards) {
    std::vector<int> b = todo.front();
    todo.pop();
    if (b == to) {
      std::vector<std::pair<int, int>> path;
      for (std::vector<int> at = b; at != from; at = came[at].first)
        path.push_back(came[at].second);
      std::reverse(path.begin(), path.end());
      return path;
    }
    for (std::size_t a = 0; a < next.size(); ++a)
      for (int n : next[a]) {
        if (n < 1 || static_cast<std::size_t>(n) > b.size()) continue;
        std::vector<int> c = b;
        std::swap(c[a], c[static_cast<std::size_t>(n - 1)]);
        if (came.emplace(c, std::make_pair(b, std::make_pair(static_cast<int>(a) + 1, n))).second)
          todo.push(c);
      }
  }
  return {};
}

}  // namespace

std::vector<std::string> solvingTaps(const PuzzleFace& puzzle, ClipRef face,
                                     const std::string& path) {
  std::vector<std::string> out;
  if (auto* p = dynamic_cast<const CyclingClick*>(&puzzle)) {
    const auto& r = p->row();
    if (!piecesShown(face, "c", r.target.size())) return {};
    for (std::size_t k = 0; k < r.target.size(); ++k) {
      ClipRef c = face.child("c" + std::to_string(k + 1));
      turnTo(out, path, c.name(), c.currentFrame(), r.target[k], c.totalFrames());
    }
    if (out.empty()) fullTurn(out, path, face.child("c1"), face.child("c1").totalFrames());
  } else if (auto* p = dynamic_cast<const NumberDial*>(&puzzle)) {
    const auto& r = p->row();
    if (!piecesShown(face, "c", r.code.size())) return {};
    for (std::size_t k = 0; k < r.code.size(); ++k) {
      ClipRef c = face.child("c" + std::to_string(k + 1));
      int last = r.wrap > 1 ? std::min(r.wrap - 1, c.totalFrames()) : c.totalFrames();
      turnTo(out, path, c.name(), c.currentFrame(), r.code[k], last);
    }
    if (out.empty()) fullTurn(out, path, face.child("c1"), r.wrap > 1 ? r.wrap - 1 : 0);
  } else if (auto* p = dynamic_cast<const ConfirmedCyclers*>(&puzzle)) {
    const auto& r = p->row();
    if (!piecesShown(face, "c", r.keys.size())) return {};
    for (std::size_t k = 0; k < r.keys.size(); ++k) {
      ClipRef c = face.child("c" + std::to_string(k + 1));
      turnTo(out, path, c.name(), c.currentFrame(), r.keys[k], c.totalFrames());
      out.push_back(tap(path, "ok" + std::to_string(k + 1)));
      out.push_back(kSettle);
    }
  } else if (auto* p = dynamic_cast<const ClickOrder*>(&puzzle)) {
    const auto& r = p->row();
    if (!piecesShown(face, "c", static_cast<std::size_t>(r.buttons))) return {};
    for (int b : r.order) {
      out.push_back(tap(path, "c" + std::to_string(b)));
      out.push_back(kSettle);
    }
  } else if (auto* p = dynamic_cast<const TileSwap*>(&puzzle)) {
    const auto& r = p->row();
    if (!piecesShown(face, "m", r.start.size())) return {};
    std::vector<int> now;
    for (std::size_t k = 1; k <= r.start.size(); ++k)
      now.push_back(face.child("m" + std::to_string(k)).currentFrame());
    for (auto [a, b] : swapsTo(now, r.target, r.next)) {
      // A tile showing the frame that cannot be picked first is the second of its pair.
      if (r.notFirst && now[static_cast<std::size_t>(a - 1)] == r.notFirst) std::swap(a, b);
      std::swap(now[static_cast<std::size_t>(a - 1)], now[static_cast<std::size_t>(b - 1)]);
      out.push_back(tap(path, "m" + std::to_string(a)));
      out.push_back("wait 50");
      out.push_back(tap(path, "m" + std::to_string(b)));
      out.push_back(kSettle);
    }
  }
  if (!out.empty()) out.push_back("wait 1500");
  return out;
}

}  // namespace latchkey::tools
