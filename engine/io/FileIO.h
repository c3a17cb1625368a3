#pragma once
// Whole-file text reading and writing. Writes are atomic: the text goes to a
// temporary file beside the target, which is then renamed over it, so a
// crash never leaves half a file.

#include <optional>
#include <string>

namespace engine::FileIO {

// The file's text, or nothing when it cannot be opened.
std::optional<std::string> ReadText(const std::string& path);
// Creates missing parent folders. On failure returns false and, when error is
// given, says why.
bool WriteTextAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);
bool Exists(const std::string& path);

}  // namespace engine::FileIO
