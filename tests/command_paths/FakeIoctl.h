#pragma once

// A stand-in for the kernel's ioctl, installed in a device-node connection: it keeps a copy of
// every record handed to it and lets a test answer each request (fill the record, set errno,
// choose the return value).

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "connections/linux/connection_path/Connection_Path.h"

namespace fake_ioctl {

struct Call {
    unsigned long request = 0;
    std::vector<uint8_t> record; // the record as the path handed it in
};

struct State {
    std::vector<Call> calls;
    std::size_t recordSize = 0;
    // Answers a request: may write the record; returns the ioctl's value (errno is its own).
    std::function<int(unsigned long request, void* record)> respond;
    // Engine threads may call in at the same time.
    std::mutex mutex;
};

inline State& state()
{
    static State s;
    return s;
}

// Requests that carry no argument.
inline bool takesNoArgument(unsigned long request)
{
    return request == 0x4E40 || request == 0x4E44 || request == 0x4E45;
}

inline int ioctl(int, unsigned long request, ...)
{
    void* record = nullptr;
    if (!takesNoArgument(request)) {
        va_list arguments;
        va_start(arguments, request);
        record = va_arg(arguments, void*);
        va_end(arguments);
    }
    std::lock_guard<std::mutex> lock(state().mutex);
    Call call;
    call.request = request;
    if (record != nullptr && state().recordSize != 0) {
        const uint8_t* bytes = static_cast<const uint8_t*>(record);
        call.record.assign(bytes, bytes + state().recordSize);
    }
    state().calls.push_back(call);
    errno = 0;
    return state().respond ? state().respond(request, record) : 0;
}

// Resets the recorder; `recordSize` bytes of each record are kept.
inline void reset(std::size_t recordSize)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().calls.clear();
    state().respond = nullptr;
    state().recordSize = recordSize;
}

// A device-node connection whose ioctl is the fake.
inline std::shared_ptr<sxv::connections::path::Connection> connection(const std::string& path = "/dev/fake0")
{
    auto node = std::make_shared<sxv::connections::path::Connection>(path);
    node->setIoctlFunction(&fake_ioctl::ioctl);
    return node;
}

} // namespace fake_ioctl
