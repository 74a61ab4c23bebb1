#include "core/Files.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <new>

namespace sxv {
namespace core {
namespace files {

namespace {

bool writeBytes(const std::string& path, const char* data, std::size_t size, bool append, std::ios::openmode mode)
{
    std::ofstream out(path, mode | std::ios::out | (append ? std::ios::app : std::ios::trunc));
    if (!out.is_open())
        return false;
    if (data == nullptr)
        return false;
    out.write(data, static_cast<std::streamsize>(size));
    // Closing flushes; a full disk shows up there rather than in write().
    out.close();
    return !out.fail();
}

} // namespace

bool getSize(const std::string& path, uint64_t& size)
{
    std::ifstream in(path, std::ios::in | std::ios::binary | std::ios::ate);
    if (!in.is_open())
        return false;
    const std::streamoff end = in.tellg();
    size = end < 0 ? 0 : static_cast<uint64_t>(end);
    return true;
}

bool writePayload(const std::string& path, const Payload& payload, bool append)
{
    return writeBytes(path, reinterpret_cast<const char*>(payload.data()), payload.size(), append, std::ios::binary);
}

bool writeText(const std::string& path, const std::string& text, bool append)
{
    return writeBytes(path, text.data(), text.size(), append, std::ios::openmode());
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    if (!in.is_open())
        return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Payload readPayload(const std::string& path)
{
    std::ifstream in(path, std::ios::in | std::ios::binary | std::ios::ate);
    if (!in.is_open())
        return Payload();
    const std::streamoff end = in.tellg();
    // A payload's length is 32 bits; a larger file is refused rather than read in part.
    if (end < 0 || static_cast<uint64_t>(end) > std::numeric_limits<uint32_t>::max() ||
        static_cast<uint64_t>(end) > std::numeric_limits<std::size_t>::max())
        return Payload();
    const uint32_t length = static_cast<uint32_t>(end);

    Payload payload;
    try {
        payload = Payload(length);
    } catch (const std::bad_alloc&) {
        return Payload();
    }
    in.seekg(0, std::ios::beg);
    if (length > 0)
        in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(length));
    if (static_cast<uint64_t>(in.gcount()) < length)
        return Payload();
    return payload;
}

bool exists(const std::string& path)
{
    std::ifstream in(path);
    return in.is_open();
}

} // namespace files
} // namespace core
} // namespace sxv
