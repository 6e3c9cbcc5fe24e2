// The character buffer a trace record is written into, reused from record to record.
// It grows only when a record needs more room than any before it, so a frame record
// is plain stores: no allocation and no library call per field.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace lh {

class RecordBuffer {
 public:
  // At least `bytes` writable characters after the end, for a writer that then says
  // where it stopped with wrote().
  char* room(std::size_t bytes) {
    if (capacity_ - size_ < bytes) grow(bytes);
    return data_.get() + size_;
  }
  void wrote(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  void put(char c) { *room(1) = c, ++size_; }
  void put(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    size_ += text.size();
  }
  // A literal: its length is known here, so the copy is a few fixed moves.
  template <std::size_t N>
  void put_literal(const char (&text)[N]) {
    std::memcpy(room(N - 1), text, N - 1);
    size_ += N - 1;
  }

  std::string_view text() const { return {data_.get(), size_}; }
  void clear() { size_ = 0; }

 private:
  void grow(std::size_t bytes);

  std::unique_ptr<char[]> data_;  // the characters written, then room for more
  std::size_t size_ = 0;          // characters written
  std::size_t capacity_ = 0;      // characters data_ holds
};

}  // namespace lh
