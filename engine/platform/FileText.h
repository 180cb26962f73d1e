#pragma once
#include <cstddef>
#include <string>

namespace eng {

// Reads a whole file for a loader. Only a regular file is read, and it is opened without
// blocking, so a FIFO, a device or a directory given as a file is refused at once instead of
// hanging or reading as empty; a file larger than `maxBytes` is refused unread.
// On failure `problem` says why in a few words ("not a regular file (a directory)",
// "too large: 104857600 bytes, at most 4194304", "can't open the file: No such file or directory")
// and `openError`, when given, receives the errno of a failed open (0 otherwise).
bool ReadFileText(const std::string& path, std::size_t maxBytes, std::string& text,
                  std::string& problem, int* openError = nullptr);

}  // namespace eng
