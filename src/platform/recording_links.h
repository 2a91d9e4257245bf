#pragma once

#include <string>
#include <vector>

#include "platform/link_service.h"

namespace latchkey {

// Test double: remembers every link it was asked to open and answers with a set result.
class RecordingLinks : public LinkService {
 public:
  bool open(std::string_view url) override {
    opened_.emplace_back(url);
    return result_;
  }
  const std::vector<std::string>& opened() const { return opened_; }
  bool wasOpened(std::string_view url) const {
    for (const auto& u : opened_)
      if (u == url) return true;
    return false;
  }
  void setResult(bool ok) { result_ = ok; }

 private:
  std::vector<std::string> opened_;
  bool result_ = true;
};

}  // namespace latchkey
