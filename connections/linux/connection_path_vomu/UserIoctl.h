#pragma once

// The channel to a user-space NVMe driver service. The service keeps one Unix domain stream
// socket node per controller and per namespace; each request is one exchange on a fresh
// connection to the node: a request header, the ioctl's argument record and any data to send,
// answered by a reply header, the record and any data received. user_ioctl has the calling form
// of the system's ioctl, so NVMe pass-through code runs unchanged over the channel.
//
// Wire headers are 32-bit little-endian fields:
//   request: ioctl_cmd, total_len (8 + record + data sent + metadata sent)
//   reply:   ioctl_cmd, total_len (12 + record + data received + metadata received), result
//
// Every exchange (connecting, sending and receiving) ends by the time-out of the command it
// carries, so a service that stalls cannot hold the caller: a pass-through record's timeout_ms,
// or, when that is 0 or the request carries none, the time-out the kernel's NVMe driver would
// apply to it. A request that runs out of time fails with EINTR, as one the kernel driver gave
// up on, and its connection is closed with whatever was left unread on it.
//
// Failures return -1 with errno set; the channel logs to the system log as "user_ioctl".

#include <time.h>

#include <cstddef>
#include <cstdint>

extern "C" {

// Forwards one NVMe (type 'N') or block (type 0x12) request to the service that `descriptor`
// (a socket connected to one of its nodes) is connected to. Returns the service's result (0 or
// more), or -1 with errno set. Of a pass-through record only the command's `result` field is
// written back.
int user_ioctl(int descriptor, unsigned long request, ...);

// A new stream socket connected to the node at `path`, or -1 with errno set. The node must be a
// socket (not a link to one) owned by root or the running user and not writable by group or
// others, and the listening service must run as root or the running user (EACCES otherwise).
// A path that does not fit a socket address is refused with ENAMETOOLONG; a service that does
// not take the connection within the default admin time-out fails it with ETIMEDOUT.
int user_ioctl_connect(const char* path);

// 2: a namespace node (answers BLKPBSZGET); 1: a controller node (refuses it with ENOTBLK);
// -1 otherwise.
int user_ioctl_classify_fd(int descriptor);
int user_ioctl_classify_path(const char* path);
int user_ioctl_fd_is_block(int descriptor);
int user_ioctl_fd_is_controller(int descriptor);
int user_ioctl_fd_is_device(int descriptor);
int user_ioctl_path_is_block(const char* path);
int user_ioctl_path_is_controller(const char* path);
int user_ioctl_path_is_device(const char* path);

// Move exactly `length` bytes over a stream socket; -1 on failure (EIO when the stream ends
// early). `deadline` is a time of CLOCK_MONOTONIC: a peer that has not taken or given every byte
// by then fails the call with ETIMEDOUT (a null deadline waits as long as it takes).
long user_ioctl_write_all(int descriptor, const void* buffer, size_t length, const struct timespec* deadline);
long user_ioctl_read_all(int descriptor, void* buffer, size_t length, const struct timespec* deadline);
}

namespace sxv {
namespace connections {
namespace user_ioctl {

// The largest path a socket address holds with its terminating zero.
const std::size_t MAX_SOCKET_PATH = 107;

// What the kernel's NVMe driver waits for a command whose pass-through record gives no time-out
// (timeout_ms 0): its default admin and I/O queue time-outs.
const uint32_t DEFAULT_ADMIN_TIMEOUT_MS = 60000;
const uint32_t DEFAULT_IO_TIMEOUT_MS = 30000;
// A controller reset waits for the controller to come back: at most the longest ready time its
// capabilities can state (255 units of 500 ms), and then one admin command.
const uint32_t DEFAULT_RESET_TIMEOUT_MS = 127500 + DEFAULT_ADMIN_TIMEOUT_MS;

// True when the process at the other end of a connected Unix socket runs as root or as the
// user running the tool.
bool isTrustedPeer(int descriptor);

} // namespace user_ioctl
} // namespace connections
} // namespace sxv
