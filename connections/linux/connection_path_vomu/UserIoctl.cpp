#include "connections/linux/connection_path_vomu/UserIoctl.h"

#include <linux/fs.h>
#include <linux/nvme_ioctl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <vector>

#include "commands/nvme/NvmeRecords.h"
#include "core/Record.h"

namespace {

// The system log is the channel's own log, opened for the life of the program.
struct SystemLog {
    SystemLog() { openlog("user_ioctl", LOG_PID, LOG_USER); }
    ~SystemLog() { closelog(); }
};
const SystemLog systemLog;

const unsigned long REQUEST_TYPE_NVME = 0x4E;
const unsigned long REQUEST_TYPE_BLOCK = 0x12;

using sxv::connections::user_ioctl::DEFAULT_ADMIN_TIMEOUT_MS;
using sxv::connections::user_ioctl::DEFAULT_IO_TIMEOUT_MS;
using sxv::connections::user_ioctl::DEFAULT_RESET_TIMEOUT_MS;

enum class Argument { None, Pointer };

struct NvmeRequest {
    unsigned long request;
    Argument argument;
    uint32_t timeoutMs; // the kernel driver's time-out when the request gives none
};

// The NVMe requests the service takes; the record size is the request's size field.
const NvmeRequest nvmeRequests[] = {
    {NVME_IOCTL_ID, Argument::None, DEFAULT_ADMIN_TIMEOUT_MS},
    {NVME_IOCTL_ADMIN_CMD, Argument::Pointer, DEFAULT_ADMIN_TIMEOUT_MS},
    {NVME_IOCTL_SUBMIT_IO, Argument::Pointer, DEFAULT_IO_TIMEOUT_MS},
    {NVME_IOCTL_IO_CMD, Argument::Pointer, DEFAULT_IO_TIMEOUT_MS},
    {NVME_IOCTL_RESET, Argument::None, DEFAULT_RESET_TIMEOUT_MS},
    {NVME_IOCTL_SUBSYS_RESET, Argument::None, DEFAULT_RESET_TIMEOUT_MS},
    {NVME_IOCTL_RESCAN, Argument::None, DEFAULT_ADMIN_TIMEOUT_MS},
};

struct BlockRequest {
    unsigned long request;
    Argument argument;
    uint32_t replySize; // what the kernel would store at the argument
};

// The driver answers these itself; they wait no longer than an admin command would.
const BlockRequest blockRequests[] = {
    {BLKRRPART, Argument::None, 0},       {BLKGETSIZE, Argument::Pointer, sizeof(unsigned long)},
    {BLKSSZGET, Argument::Pointer, 4},    {BLKBSZGET, Argument::Pointer, 4},
    {BLKGETSIZE64, Argument::Pointer, 8}, {BLKPBSZGET, Argument::Pointer, 4},
};

const NvmeRequest* findNvme(unsigned long request)
{
    for (const NvmeRequest& row : nvmeRequests) {
        if (row.request == request) {
            return &row;
        }
    }
    return nullptr;
}

const BlockRequest* findBlock(unsigned long request)
{
    for (const BlockRequest& row : blockRequests) {
        if (row.request == request) {
            return &row;
        }
    }
    return nullptr;
}

unsigned long typeOf(unsigned long request)
{
    return (request >> 8) & 0xFF;
}

uint32_t recordSizeOf(unsigned long request)
{
    return static_cast<uint32_t>((request >> 16) & 0x3FFF);
}

// The channel's framing: every request starts with a request header and every reply with a
// reply header, little-endian; the record, the data and the metadata follow.
#pragma pack(push, 1)
struct RequestHeader {
    uint32_t ioctl_cmd; // the request number
    uint32_t total_len; // bytes of the whole request, this header included
};
struct ReplyHeader {
    uint32_t ioctl_cmd; // the request number the reply answers
    uint32_t total_len; // bytes of the whole reply, this header included
    int32_t result;     // the request's result; negative: a negated errno
};
#pragma pack(pop)
static_assert(sizeof(RequestHeader) == 8, "request header size");
static_assert(offsetof(RequestHeader, ioctl_cmd) == 0, "ioctl_cmd");
static_assert(offsetof(RequestHeader, total_len) == 4, "total_len");
static_assert(sizeof(ReplyHeader) == 12, "reply header size");
static_assert(offsetof(ReplyHeader, ioctl_cmd) == 0, "ioctl_cmd");
static_assert(offsetof(ReplyHeader, total_len) == 4, "total_len");
static_assert(offsetof(ReplyHeader, result) == 8, "result");

// A caller's buffer address from a 64-bit record field; false when it cannot be an address of
// this process or is missing for a non-empty buffer.
bool toPointer(uint64_t address, uint64_t length, uint8_t*& pointer)
{
    if (length == 0) {
        pointer = nullptr;
        return true;
    }
    if (address == 0 || address > UINTPTR_MAX) {
        return false;
    }
    pointer = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
    return true;
}

// Deadlines are milliseconds of the monotonic clock, so a change of the system time neither
// cuts an exchange short nor stretches it.
const int64_t NO_DEADLINE = INT64_MAX;

int64_t monotonicMs()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t deadlineAfter(uint32_t timeoutMs)
{
    return monotonicMs() + timeoutMs;
}

int64_t deadlineOf(const struct timespec* deadline)
{
    return deadline == nullptr ? NO_DEADLINE
                               : static_cast<int64_t>(deadline->tv_sec) * 1000 + deadline->tv_nsec / 1000000;
}

// Milliseconds left before the deadline (at most what one wait can take), or 0 when it has passed.
int64_t remainingMs(int64_t deadline)
{
    const int64_t left = deadline - monotonicMs();
    if (left <= 0) {
        return 0;
    }
    return left > INT_MAX ? INT_MAX : left;
}

bool expired(int64_t deadline)
{
    return remainingMs(deadline) == 0;
}

// Waits until `descriptor` is ready for `events`; -1 with ETIMEDOUT once the deadline passes.
int waitFor(int descriptor, short events, int64_t deadline)
{
    for (;;) {
        const int64_t left = remainingMs(deadline);
        if (left == 0) {
            errno = ETIMEDOUT;
            return -1;
        }
        struct pollfd entry;
        entry.fd = descriptor;
        entry.events = events;
        entry.revents = 0;
        const int ready = poll(&entry, 1, static_cast<int>(left));
        if (ready > 0) {
            return 0; // an error or hang-up shows in the call that follows
        }
        if (ready < 0 && errno != EINTR) {
            return -1;
        }
    }
}

// Moves length bytes in whatever pieces the socket takes, never blocking in the call itself:
// a peer that stops reading or answering is waited for only until the deadline, and one
// trickling its bytes does not stretch the deadline either. `move` sends or receives at
// most the bytes it is given from offset `done` on, without blocking.
template <typename Move>
long transferAll(int descriptor, size_t length, int64_t deadline, short readiness, Move move)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t moved = move(done, length - done);
        if (moved > 0) {
            done += static_cast<size_t>(moved);
            if (done < length && expired(deadline)) {
                errno = ETIMEDOUT;
                return -1;
            }
            continue;
        }
        if (moved == 0) {
            errno = EIO;
            return -1;
        }
        if (errno == EINTR) {
            continue;
        }
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || waitFor(descriptor, readiness, deadline) != 0) {
            return -1;
        }
    }
    return static_cast<long>(length);
}

long writeAll(int descriptor, const void* buffer, size_t length, int64_t deadline)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    return transferAll(descriptor, length, deadline, POLLOUT, [&](size_t done, size_t left) {
        return send(descriptor, bytes + done, left, MSG_NOSIGNAL | MSG_DONTWAIT);
    });
}

long readAll(int descriptor, void* buffer, size_t length, int64_t deadline)
{
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    return transferAll(descriptor, length, deadline, POLLIN,
                       [&](size_t done, size_t left) { return recv(descriptor, bytes + done, left, MSG_DONTWAIT); });
}

// Connects a Unix stream socket by the deadline. Such a connect waits for room in the
// listener's queue as long as the socket's send time-out allows (without one, forever), then
// fails with EAGAIN; so it is given the time that is left, and tried again until the deadline.
int connectBy(int descriptor, const struct sockaddr* address, socklen_t length, int64_t deadline)
{
    for (;;) {
        const int64_t left = remainingMs(deadline);
        if (left == 0) {
            errno = ETIMEDOUT;
            return -1;
        }
        struct timeval wait;
        wait.tv_sec = static_cast<time_t>(left / 1000);
        wait.tv_usec = static_cast<suseconds_t>((left % 1000) * 1000);
        if (setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait)) != 0) {
            return -1;
        }
        if (connect(descriptor, address, length) == 0) {
            // The socket's own calls go back to waiting without limit; the channel's calls
            // never block in the call itself.
            struct timeval none;
            none.tv_sec = 0;
            none.tv_usec = 0;
            setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof(none));
            return 0;
        }
        if (errno != EAGAIN && errno != EINTR) {
            return -1;
        }
    }
}

bool sends(uint8_t opcode)
{
    return (opcode & 1) != 0;
}

bool receives(uint8_t opcode)
{
    return (opcode & 2) != 0;
}

// A connection of its own to the service behind `descriptor`.
int connectToPeer(int descriptor, int64_t deadline)
{
    struct sockaddr_un address;
    std::memset(&address, 0, sizeof(address));
    socklen_t length = sizeof(address);
    if (getpeername(descriptor, reinterpret_cast<struct sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    const int channel = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (channel < 0) {
        return -1;
    }
    if (connectBy(channel, reinterpret_cast<const struct sockaddr*>(&address), length, deadline) != 0) {
        const int error = errno;
        close(channel);
        syslog(LOG_WARNING, "connect error, errno is %d\n", error);
        errno = error == ENOENT ? ENODEV : error;
        return -1;
    }
    if (!sxv::connections::user_ioctl::isTrustedPeer(channel)) {
        close(channel);
        syslog(LOG_WARNING, "untrusted peer refused\n");
        errno = EACCES;
        return -1;
    }
    return channel;
}

struct NamespaceFormat {
    uint32_t blockSize = 0;
    uint32_t metadataSize = 0;
};

int transact(int descriptor, unsigned long request, void* argument);

// A failed exchange as namespaceFormat reports it: one that ran out of time stays a time-out
// for the caller; any other failure is -1.
int formatFailure()
{
    return errno == EINTR ? -EINTR : -1;
}

// Learns the namespace's block and metadata sizes over the channel. 0 on success, a positive
// NVMe status of Identify, or a negated errno.
int namespaceFormat(int descriptor, NamespaceFormat& format)
{
    const int nsid = transact(descriptor, NVME_IOCTL_ID, nullptr);
    if (nsid < 0) {
        return formatFailure();
    }
    if (nsid == 0) {
        return -1;
    }
    std::vector<uint8_t> identify(sizeof(sxv::commands::nvme::NvmeIdNs), 0);
    struct nvme_admin_cmd command;
    std::memset(&command, 0, sizeof(command));
    command.opcode = 0x06;
    command.nsid = static_cast<uint32_t>(nsid);
    command.addr = reinterpret_cast<uintptr_t>(identify.data());
    command.data_len = static_cast<uint32_t>(identify.size());
    const int result = transact(descriptor, NVME_IOCTL_ADMIN_CMD, &command);
    if (result < 0) {
        return formatFailure();
    }
    if (result > 0) {
        return result;
    }
    sxv::commands::nvme::NvmeIdNs data;
    if (!sxv::core::readRecord(identify.data(), identify.size(), 0, data)) {
        return -EINVAL;
    }
    const uint8_t formattedLbaSize = data.flbas;
    const uint8_t numberOfFormats = data.nlbaf;
    const uint32_t index = formattedLbaSize & sxv::commands::nvme::NVME_FLBAS_FORMAT_MASK;
    // The peer's sizes are checked before they size any transfer: the format in use must be
    // one the namespace lists, with a data size the NVMe standard allows (512 bytes and up)
    // and a sane upper bound.
    if (index > numberOfFormats) {
        syslog(LOG_WARNING, "LBA format %u is not listed (%u formats)\n", index, numberOfFormats + 1u);
        return -EINVAL;
    }
    const sxv::commands::nvme::NvmeLbaFormat& entry = data.lbaf[index];
    const uint32_t metadataSize = entry.ms;
    const uint32_t dataSizeShift = entry.ds;
    if (dataSizeShift < 9 || dataSizeShift > 16) {
        syslog(LOG_WARNING, "LBA data size 2^%u is not supported\n", dataSizeShift);
        return -EINVAL;
    }
    format.blockSize = 1u << dataSizeShift;
    format.metadataSize = metadataSize;
    if (metadataSize != 0 && (formattedLbaSize & sxv::commands::nvme::NVME_FLBAS_EXTENDED) != 0) {
        format.blockSize += metadataSize;
        format.metadataSize = 0;
    }
    return 0;
}

struct Exchange {
    uint32_t recordSize = 0;      // record sent
    uint32_t replyRecordSize = 0; // record received
    uint8_t* replyRecord = nullptr;
    uint8_t* sendData = nullptr;
    uint64_t sendDataLength = 0;
    uint8_t* sendMetadata = nullptr;
    uint64_t sendMetadataLength = 0;
    uint8_t* receiveData = nullptr;
    uint64_t receiveDataLength = 0;
    uint8_t* receiveMetadata = nullptr;
    uint64_t receiveMetadataLength = 0;
};

// Sets up the data phase of a record-carrying NVMe request; -1 with errno on a bad record.
int dataPhase(Exchange& exchange, uint8_t opcode, uint64_t dataAddress, uint64_t dataLength, uint64_t metadataAddress,
              uint64_t metadataLength)
{
    uint8_t* data = nullptr;
    uint8_t* metadata = nullptr;
    if (!toPointer(dataAddress, dataLength, data) || !toPointer(metadataAddress, metadataLength, metadata)) {
        errno = EFAULT;
        return -1;
    }
    if (sends(opcode)) {
        exchange.sendData = data;
        exchange.sendDataLength = dataLength;
        exchange.sendMetadata = metadata;
        exchange.sendMetadataLength = metadataLength;
    }
    if (receives(opcode)) {
        exchange.receiveData = data;
        exchange.receiveDataLength = dataLength;
        exchange.receiveMetadata = metadata;
        exchange.receiveMetadataLength = metadataLength;
    }
    return 0;
}

// Runs one exchange on `channel` (closed by the caller), giving up at the deadline.
int exchangeOn(int channel, unsigned long request, const uint8_t* record, const Exchange& exchange, int64_t deadline)
{
    const uint64_t totalLength =
        uint64_t(sizeof(RequestHeader)) + exchange.recordSize + exchange.sendDataLength + exchange.sendMetadataLength;
    const uint64_t expectedReply = uint64_t(sizeof(ReplyHeader)) + exchange.replyRecordSize +
                                   exchange.receiveDataLength + exchange.receiveMetadataLength;
    if (totalLength > UINT32_MAX || expectedReply > UINT32_MAX) {
        errno = EINVAL;
        return -1;
    }
    RequestHeader header;
    header.ioctl_cmd = static_cast<uint32_t>(request);
    header.total_len = static_cast<uint32_t>(totalLength);
    if (writeAll(channel, &header, sizeof(header), deadline) < 0 ||
        writeAll(channel, record, exchange.recordSize, deadline) < 0 ||
        writeAll(channel, exchange.sendData, exchange.sendDataLength, deadline) < 0 ||
        writeAll(channel, exchange.sendMetadata, exchange.sendMetadataLength, deadline) < 0) {
        return -1;
    }
    uint8_t reply[sizeof(ReplyHeader)];
    if (readAll(channel, reply, sizeof(reply), deadline) < 0) {
        return -1;
    }
    ReplyHeader replyHeader;
    sxv::core::readRecord(reply, sizeof(reply), 0, replyHeader);
    const uint32_t replyCommand = replyHeader.ioctl_cmd;
    const uint32_t replyLength = replyHeader.total_len;
    const int32_t result = replyHeader.result;
    if (replyCommand != static_cast<uint32_t>(request)) {
        syslog(LOG_WARNING, "ioctl_cmd check failed. req is 0x%x, resp is 0x%x\n", static_cast<unsigned>(request),
               replyCommand);
        errno = EIO;
        return -1;
    }
    if (result < 0) {
        errno = -result;
        return -1;
    }
    if (replyLength != expectedReply) {
        syslog(LOG_WARNING, "total_len check failed. difference is %d\n",
               static_cast<int>(static_cast<int64_t>(replyLength) - static_cast<int64_t>(expectedReply)));
        errno = EIO;
        return -1;
    }
    if (readAll(channel, exchange.replyRecord, exchange.replyRecordSize, deadline) < 0 ||
        readAll(channel, exchange.receiveData, exchange.receiveDataLength, deadline) < 0 ||
        readAll(channel, exchange.receiveMetadata, exchange.receiveMetadataLength, deadline) < 0) {
        return -1;
    }
    return result;
}

int transact(int descriptor, unsigned long request, void* argument)
{
    Exchange exchange;
    const uint8_t* record = nullptr;
    std::vector<uint8_t> replyRecord;
    const unsigned long type = typeOf(request);
    NamespaceFormat format;
    uint32_t timeoutMs = DEFAULT_ADMIN_TIMEOUT_MS;

    if (type == REQUEST_TYPE_BLOCK) {
        const BlockRequest* row = findBlock(request);
        if (row == nullptr) {
            syslog(LOG_INFO, "usr_blk_ioctl_rr_construct, Not supported ioctl_cmd 0x%lx\n", request);
            errno = EINVAL;
            return -1;
        }
        if (row->replySize != 0 && argument == nullptr) {
            errno = EFAULT;
            return -1;
        }
        exchange.replyRecordSize = row->replySize;
        exchange.replyRecord = static_cast<uint8_t*>(argument);
    } else if (type == REQUEST_TYPE_NVME) {
        const NvmeRequest* row = findNvme(request);
        if (row == nullptr) {
            syslog(LOG_INFO, "ioctl_cmd %lu is not supported yet\n", request);
            errno = EINVAL;
            return -1;
        }
        timeoutMs = row->timeoutMs;
        exchange.recordSize = recordSizeOf(request);
        if (exchange.recordSize != 0) {
            if (argument == nullptr) {
                errno = EFAULT;
                return -1;
            }
            record = static_cast<const uint8_t*>(argument);
            replyRecord.assign(exchange.recordSize, 0);
            exchange.replyRecordSize = exchange.recordSize;
            exchange.replyRecord = replyRecord.data();
        }
        if (request == NVME_IOCTL_ADMIN_CMD || request == NVME_IOCTL_IO_CMD) {
            const struct nvme_passthru_cmd* command = static_cast<const struct nvme_passthru_cmd*>(argument);
            // The command's own time-out, as the kernel driver takes it: 0 asks for the default.
            if (command->timeout_ms != 0) {
                timeoutMs = command->timeout_ms;
            }
            if (dataPhase(exchange, command->opcode, command->addr, command->data_len, command->metadata,
                          command->metadata_len) != 0) {
                return -1;
            }
        } else if (request == NVME_IOCTL_SUBMIT_IO) {
            const int known = namespaceFormat(descriptor, format);
            if (known < 0) {
                errno = -known;
                return -1;
            }
            if (known > 0) {
                return known;
            }
            const struct nvme_user_io* io = static_cast<const struct nvme_user_io*>(argument);
            const uint64_t blocks = static_cast<uint64_t>(io->nblocks) + 1;
            if (dataPhase(exchange, io->opcode, io->addr, blocks * format.blockSize, io->metadata,
                          blocks * format.metadataSize) != 0) {
                return -1;
            }
        }
    } else {
        syslog(LOG_INFO, "ioctl_cmd %lu is not supported yet\n", request);
        errno = EINVAL;
        return -1;
    }

    // One deadline for the whole exchange: connecting, sending and receiving.
    const int64_t deadline = deadlineAfter(timeoutMs);
    const int channel = connectToPeer(descriptor, deadline);
    int result = -1;
    int error = errno;
    if (channel >= 0) {
        result = exchangeOn(channel, request, record, exchange, deadline);
        error = errno;
        // Closed whatever state the exchange stopped in: a reply left half-read goes with it,
        // and the next request starts on a connection of its own.
        close(channel);
    }
    if (result < 0 && error == ETIMEDOUT && expired(deadline)) {
        // What the kernel driver gives for a command it gave up on.
        syslog(LOG_WARNING, "ioctl_cmd 0x%lx timed out after %u ms\n", request, timeoutMs);
        error = EINTR;
    }
    if (result < 0) {
        errno = error;
        return -1;
    }
    if (request == NVME_IOCTL_ADMIN_CMD || request == NVME_IOCTL_IO_CMD) {
        // Only the command's result comes back: the rest of the caller's record (buffer
        // addresses and lengths among it) is not the peer's to change.
        const std::size_t offset = offsetof(struct nvme_passthru_cmd, result);
        std::memcpy(static_cast<uint8_t*>(argument) + offset, replyRecord.data() + offset, sizeof(uint32_t));
    }
    errno = error;
    return result;
}

} // namespace

namespace sxv {
namespace connections {
namespace user_ioctl {

bool isTrustedPeer(int descriptor)
{
    struct ucred credentials;
    socklen_t length = sizeof(credentials);
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof(credentials)) {
        return false;
    }
    return credentials.uid == 0 || credentials.uid == geteuid();
}

} // namespace user_ioctl
} // namespace connections
} // namespace sxv

extern "C" {

int user_ioctl(int descriptor, unsigned long request, ...)
{
    const unsigned long type = typeOf(request);
    Argument argument = Argument::None;
    if (type == REQUEST_TYPE_BLOCK) {
        const BlockRequest* row = findBlock(request);
        if (row == nullptr) {
            errno = EINVAL;
            return -1;
        }
        argument = row->argument;
    } else if (type == REQUEST_TYPE_NVME) {
        const NvmeRequest* row = findNvme(request);
        if (row == nullptr) {
            errno = EINVAL;
            return -1;
        }
        argument = row->argument;
    } else {
        errno = EINVAL;
        return -1;
    }
    void* pointer = nullptr;
    if (argument == Argument::Pointer) {
        va_list arguments;
        va_start(arguments, request);
        pointer = va_arg(arguments, void*);
        va_end(arguments);
    }
    return transact(descriptor, request, pointer);
}

long user_ioctl_write_all(int descriptor, const void* buffer, size_t length, const struct timespec* deadline)
{
    return writeAll(descriptor, buffer, length, deadlineOf(deadline));
}

long user_ioctl_read_all(int descriptor, void* buffer, size_t length, const struct timespec* deadline)
{
    return readAll(descriptor, buffer, length, deadlineOf(deadline));
}

int user_ioctl_connect(const char* path)
{
    const std::size_t length = path == nullptr ? 0 : std::strlen(path);
    if (length == 0) {
        errno = ENOENT;
        return -1;
    }
    // A longer path would be cut to one that names some other node.
    if (length > sxv::connections::user_ioctl::MAX_SOCKET_PATH) {
        syslog(LOG_WARNING, "Path too long for a socket address: %s\n", path);
        errno = ENAMETOOLONG;
        return -1;
    }
    struct stat status;
    if (lstat(path, &status) == 0) {
        const bool owner = status.st_uid == 0 || status.st_uid == geteuid();
        const bool sharedWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        if (!S_ISSOCK(status.st_mode) || !owner || sharedWrite) {
            syslog(LOG_WARNING, "Refusing untrusted node %s\n", path);
            errno = EACCES;
            return -1;
        }
    }
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        syslog(LOG_WARNING, "Failed to create Unix Domain Socket, errno is %d\n", errno);
        return -1;
    }
    struct sockaddr_un address;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path, length);
    if (connectBy(descriptor, reinterpret_cast<const struct sockaddr*>(&address), sizeof(address),
                  deadlineAfter(DEFAULT_ADMIN_TIMEOUT_MS)) != 0) {
        const int error = errno;
        syslog(LOG_WARNING, "Failed to connect %s, errno is %d\n", path, error);
        close(descriptor);
        errno = error;
        return -1;
    }
    if (!sxv::connections::user_ioctl::isTrustedPeer(descriptor)) {
        syslog(LOG_WARNING, "Refusing untrusted service at %s\n", path);
        close(descriptor);
        errno = EACCES;
        return -1;
    }
    return descriptor;
}

int user_ioctl_classify_fd(int descriptor)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode)) {
        return -1;
    }
    uint32_t blockSize = 0;
    const int result = user_ioctl(descriptor, BLKPBSZGET, &blockSize);
    if (result == 0) {
        return 2;
    }
    if (result == -1 && errno == ENOTBLK) {
        return 1;
    }
    return -1;
}

int user_ioctl_classify_path(const char* path)
{
    struct stat status;
    if (stat(path, &status) != 0) {
        syslog(LOG_WARNING, "Failed to stat file %s\n", path);
        return -1;
    }
    if (!S_ISSOCK(status.st_mode)) {
        return -1;
    }
    const int descriptor = user_ioctl_connect(path);
    if (descriptor <= 0) {
        return -1;
    }
    const int kind = user_ioctl_classify_fd(descriptor);
    close(descriptor);
    return kind;
}

int user_ioctl_fd_is_block(int descriptor)
{
    return user_ioctl_classify_fd(descriptor) == 2 ? 1 : 0;
}
int user_ioctl_fd_is_controller(int descriptor)
{
    return user_ioctl_classify_fd(descriptor) == 1 ? 1 : 0;
}
int user_ioctl_fd_is_device(int descriptor)
{
    return user_ioctl_classify_fd(descriptor) > 0 ? 1 : 0;
}
int user_ioctl_path_is_block(const char* path)
{
    return user_ioctl_classify_path(path) == 2 ? 1 : 0;
}
int user_ioctl_path_is_controller(const char* path)
{
    return user_ioctl_classify_path(path) == 1 ? 1 : 0;
}
int user_ioctl_path_is_device(const char* path)
{
    return user_ioctl_classify_path(path) > 0 ? 1 : 0;
}

} // extern "C"
