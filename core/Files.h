#pragma once
// Whole-file reads and writes. None of these throws or logs: they answer false, an empty
// text or the empty payload, and the caller decides what to report.

#include "core/Payload.h"

#include <cstdint>
#include <string>

namespace sxv {
namespace core {
namespace files {

// The file's size in bytes; false (size untouched) when it cannot be opened.
bool getSize(const std::string& path, uint64_t& size);

// Writes all bytes of `payload`, appending or truncating (creating) the file. False when
// the file cannot be opened, when the payload is the empty payload (no data; the file has
// been created or truncated by then) or when the write fails.
bool writePayload(const std::string& path, const Payload& payload, bool append);

// The same for text, in text mode.
bool writeText(const std::string& path, const std::string& text, bool append);

// The whole file as text; "" when it cannot be opened or read.
std::string readText(const std::string& path);

// The whole file as a new payload; an empty file gives a payload of size 0. The empty
// payload (no data) when the file cannot be opened, cannot be read whole, or is larger
// than a payload can hold (4 GiB - 1 bytes): such a file is refused, never cut short.
Payload readPayload(const std::string& path);

// True when the file can be opened for reading.
bool exists(const std::string& path);

} // namespace files
} // namespace core
} // namespace sxv
