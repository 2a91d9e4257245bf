#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace latchkey {

// Why a flush failed, as far as the player can do something about it.
enum class SaveFault {
  None,      // the last flush worked
  DiskFull,  // no space left (or over quota)
  ReadOnly,  // the disk or the folder may not be written
  Other,     // anything else (an I/O error, a folder that is a file, ...)
};

// A named persistent key-value store. Writes and clears change the store in memory; flush()
// makes its whole content the store's record on the device.
class LocalStore {
 public:
  virtual ~LocalStore() = default;

  // The number of keys; 0 means the store holds no record.
  virtual std::size_t size() const = 0;
  virtual std::optional<nlohmann::json> read(std::string_view key) const = 0;
  virtual void write(std::string_view key, nlohmann::json value) = 0;
  // Removes every key.
  virtual void clear() = 0;
  // False when the record could not be stored; the content in memory is kept either way.
  virtual bool flush() = 0;
  // Why the last flush failed; None when it worked (or before any).
  virtual SaveFault lastFault() const = 0;
  // Takes the stored record out of the store's way when its reader refuses it: the record is
  // kept byte for byte under a name of its own that never replaces an earlier one, and the store
  // starts empty. When it cannot be moved it stays where it is, the store starts empty in memory
  // and never saves over it (flushes fail), and false comes back. `where` tells where it went,
  // or why it could not.
  virtual bool setAside(std::string& where) = 0;
};

// Opens stores by name. Opening a name again returns the same store, which lives as long as the
// service.
class StoreService {
 public:
  virtual ~StoreService() = default;
  virtual LocalStore& open(std::string_view name) = 0;
};

// The content of a store in memory, shared by the implementations.
class StoreContent {
 public:
  std::size_t size() const { return data_.size(); }
  std::optional<nlohmann::json> read(std::string_view key) const;
  void write(std::string_view key, nlohmann::json value);
  void clear() { data_ = nlohmann::ordered_json::object(); }
  // Keys in the order they were first written, so a record reads as it was saved.
  const nlohmann::ordered_json& json() const { return data_; }
  // Replaces the content; anything but an object leaves the store empty.
  void assign(nlohmann::ordered_json object);

 private:
  nlohmann::ordered_json data_ = nlohmann::ordered_json::object();
};

// A store whose content lives in memory; what flush() does with it is the subclass's.
class ContentStore : public LocalStore {
 public:
  std::size_t size() const override { return content_.size(); }
  std::optional<nlohmann::json> read(std::string_view key) const override {
    return content_.read(key);
  }
  void write(std::string_view key, nlohmann::json value) override {
    content_.write(key, std::move(value));
  }
  void clear() override { content_.clear(); }

 protected:
  StoreContent content_;
};

}  // namespace latchkey
