/*
 * Enlarges the trace record buffer, carrying over what is already written; pointers from an
 * earlier room() call are invalid afterwards.
 */
#include "app/simulator/record_buffer.h"

#include <algorithm>
#include <utility>

namespace lh {

namespace {
constexpr std::size_t kFirstCapacity = 4096;  // a frame record is about 1.5 KB
}  // namespace

void RecordBuffer::grow(std::size_t bytes) {
  // Doubling keeps regrowth rare: a full 4096 becomes 8192 for one more character, while a
  // 10000-character request gets 14096.
  const std::size_t capacity = std::max({kFirstCapacity, 2 * capacity_, size_ + bytes});
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

}  // namespace lh
