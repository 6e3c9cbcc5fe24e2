// A file written whole or not at all, never over one that is there: the bytes go to a
// temporary name beside it, reach the disk, and only then take the file's name. A
// full disk or a file-size limit leaves neither an empty nor a partial file behind.
#pragma once

#include <string>
#include <string_view>

namespace lh {

// Writes `bytes` as the new file `path`. Throws std::runtime_error, with the fault in
// one line, when `path` exists (it is left as it is) or the file cannot be written.
void write_new_file(const std::string& path, std::string_view bytes);

}  // namespace lh
