/*
 * Tests user_ioctl, which carries block and NVMe ioctl requests over a Unix stream socket to a
 * user-space service instead of the kernel, and user_ioctl_connect, which opens such a socket
 * node. Service listens on a node in a temporary directory and reads each request as an 8-byte
 * header of command and total length, followed by a body. It records the request and lets a test
 * handler write a reply of command, total length and result, followed by a body. syslog is
 * replaced in this binary so tests can compare the lines the channel logs. The tests cover request
 * framing, reply checks, transfer sizing from the namespace format, node ownership checks and
 * time-outs.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>

#include "command_paths/linux/nvme/command_path_nvme/CommandPath_NVME.h"
#include "commands/nvme/NvmeCommands.h"
#include "connections/linux/connection_path_vomu/Connection_Path_VOMU.h"
#include "connections/linux/connection_path_vomu/UserIoctl.h"
#include "core/AttributeList.h"
#include "core/Status.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"

// The kernel's request numbers and records.
#include <linux/fs.h>
#include <linux/nvme_ioctl.h>
#include <sys/ioctl.h>

using namespace sxv;
namespace fs = boost::filesystem;

// The channel's system-log lines, kept here in place of the system log so a test can read them.
namespace {
// The replacement syslog may be called from any thread, so appending and taking lines share this
// one mutex.
std::mutex systemLogMutex;
std::vector<std::string> systemLogLines;

void keepSystemLogLine(const char* format, va_list arguments)
{
    // vsnprintf cuts a line longer than 511 characters instead of writing past the buffer.
    char line[512];
    std::vsnprintf(line, sizeof(line), format, arguments);
    std::lock_guard<std::mutex> lock(systemLogMutex);
    systemLogLines.push_back(line);
}

std::vector<std::string> takeSystemLogLines()
{
    std::lock_guard<std::mutex> lock(systemLogMutex);
    std::vector<std::string> lines;
    // Swapping the vector out empties the store, so each call returns only the lines logged since
    // the previous one; tests call it once first to drop older lines.
    lines.swap(systemLogLines);
    return lines;
}
} // namespace

// A syslog defined in the executable takes the place of the C library's for the whole process, so
// the channel's log calls land in systemLogLines; the priority is ignored.
extern "C" void syslog(int, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    keepSystemLogLine(format, arguments);
    va_end(arguments);
}

// The form a fortified build calls.
extern "C" void __syslog_chk(int, int, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The flag argument is ignored, like the priority.
    keepSystemLogLine(format, arguments);
    va_end(arguments);
}

namespace {

typedef std::vector<uint8_t> Bytes;

// Reads little-endian whatever the host order is; the top byte is widened before the shift, so
// shifting by 24 never reaches the sign bit of int. For example, the bytes 78 56 34 12 give
// 0x12345678.
uint32_t le32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Appends the value least significant byte first, matching le32.
void put32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// A stream read may return fewer bytes than asked, so this loops; end of stream or an error before
// length bytes gives false, and callers then drop the request.
bool readExactly(int fd, uint8_t* buffer, std::size_t length)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = read(fd, buffer + done, length - done);
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// One request as the service received it.
struct Request {
    uint32_t command = 0;
    // Counts the whole request, including the 8-byte header.
    uint32_t totalLength = 0;
    Bytes body; // everything after the 8-byte header
};

// A reply: header with the given total length (0: worked out) and result, then the body.
Bytes replyBytes(uint32_t command, int32_t result, const Bytes& body, uint32_t totalLength = 0)
{
    Bytes out;
    put32(out, command);
    // By default the total counts the 12-byte reply header (command, length, result) plus the
    // body, so an empty body gives 12; a nonzero totalLength lets a test send a header that
    // disagrees with the bytes that follow.
    put32(out, totalLength != 0 ? totalLength : static_cast<uint32_t>(12 + body.size()));
    // A negative result goes out in two's complement, so -19 is sent as 0xFFFFFFED.
    put32(out, static_cast<uint32_t>(result));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Sends what it can; a client that has already hung up is no signal to the test.
ssize_t sendQuietly(int fd, const uint8_t* data, std::size_t length)
{
    // Without MSG_NOSIGNAL, sending to a closed peer raises SIGPIPE and ends the test process;
    // with it, send returns -1 with EPIPE.
    return send(fd, data, length, MSG_NOSIGNAL);
}

void reply(int fd, uint32_t command, int32_t result, const Bytes& body, uint32_t totalLength = 0)
{
    const Bytes out = replyBytes(command, result, body, totalLength);
    // An ASSERT in a void helper returns only from the helper, failing the current test.
    ASSERT_EQ(static_cast<ssize_t>(out.size()), sendQuietly(fd, out.data(), out.size()));
}

// A user-space driver service on a socket node of a temporary directory. Every connection is
// served on a thread of its own; `handle` answers one request.
class Service {
public:
    // Runs on the connection's worker thread after the request has been recorded; when it is
    // empty, the connection is just shut for writing with no reply.
    std::function<void(int fd, const Request& request)> handle;
    // Sees each request's header before its body is read; false leaves the body unread.
    std::function<bool(int fd, const Request& header)> onHeader;

    // The constructor binds but does not listen; start() or a test's own listen call begins
    // accepting, so a test can choose its own backlog.
    Service() : directory(fs::temp_directory_path() / fs::unique_path("vomu-%%%%-%%%%"))
    {
        fs::create_directories(directory);
        node = (directory / "nvme0n1").string();
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address;
        std::memset(&address, 0, sizeof(address));
        address.sun_family = AF_UNIX;
        // strncpy copies at most one byte less than sun_path holds, and the memset has already put
        // a terminating NUL after it.
        std::strncpy(address.sun_path, node.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
        // Mode 0755 with this process's user as owner is a node that user_ioctl_connect accepts;
        // the refusal tests change it afterwards.
        chmod(node.c_str(), 0755);
    }

    void start()
    {
        EXPECT_EQ(0, listen(listener, 16));
        // accept blocks, so it runs on a thread of its own until the destructor shuts the listener
        // down.
        acceptor = std::thread([this] { acceptLoop(); });
    }

    // The order matters. Shutting down the listener makes accept fail, so the acceptor ends.
    // Shutting down each connection then wakes workers blocked in read or poll, so their joins
    // return. Descriptors are closed only after every join, so no worker ever uses a closed or
    // reused number.
    ~Service()
    {
        stopping = true;
        shutdown(listener, SHUT_RDWR);
        if (acceptor.joinable()) {
            acceptor.join();
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (int fd : connections) {
                shutdown(fd, SHUT_RDWR);
            }
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        for (int fd : connections) {
            close(fd);
        }
        close(listener);
        boost::system::error_code ignored;
        fs::remove_all(directory, ignored);
    }

    std::vector<Request> requests()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns a copy, so a test can read it while workers are still appending.
        return received;
    }

    int accepted() const { return acceptedCount; }

    fs::path directory;
    std::string node;
    int listener = -1;

private:
    void acceptLoop()
    {
        while (!stopping) {
            const int fd = accept(listener, nullptr, nullptr);
            // accept fails once the listener has been shut down, which ends the loop.
            if (fd < 0) {
                return;
            }
            ++acceptedCount;
            // The lock covers the connection and worker lists, because the destructor walks them
            // from another thread.
            std::lock_guard<std::mutex> lock(mutex);
            connections.push_back(fd);
            workers.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd)
    {
        uint8_t header[8];
        if (!readExactly(fd, header, sizeof(header))) {
            return; // the connection's own idle socket, or a client that gave up
        }
        Request request;
        request.command = le32(header);
        request.totalLength = le32(header + 4);
        // When onHeader returns false the body is never read; the descriptor stays open until the
        // Service is destroyed, so the client sees neither a reply nor an end of stream from this
        // side.
        if (onHeader && !onHeader(fd, request)) {
            return;
        }
        // The body is the total less the 8-byte header, and nothing for a total below 8, so a bad
        // header cannot wrap the subtraction into a huge size; a total of 80 gives a 72-byte body.
        request.body.resize(request.totalLength >= 8 ? request.totalLength - 8 : 0);
        if (!readExactly(fd, request.body.data(), request.body.size())) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back(request);
        }
        if (handle) {
            handle(fd, request);
        }
        // Shutting down the writing side gives the client an end of stream after the reply; the
        // descriptor itself stays open until ~Service.
        shutdown(fd, SHUT_WR); // one request per connection: the reply ends here
    }

    std::thread acceptor;
    std::vector<std::thread> workers;
    std::vector<int> connections;
    std::vector<Request> received;
    std::mutex mutex;
    // Atomic because the destructor and tests read these while the acceptor thread writes them.
    std::atomic<bool> stopping{false};
    std::atomic<int> acceptedCount{0};
};

// Holds a connection without a word until the client hangs up; at most 20 s, so a channel that
// never gives up fails its test instead of hanging it.
void holdUntilHangUp(int fd)
{
    // POLLRDHUP reports that the peer closed or shut down its writing side; poll's return value is
    // not looked at, so a time-out and a hang-up both just return.
    pollfd entry;
    entry.fd = fd;
    entry.events = POLLRDHUP;
    entry.revents = 0;
    poll(&entry, 1, 20000);
}

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

long millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// The reply to a 4096-byte Identify: the record with its result, then the data.
Bytes identifyReply(const Request& request)
{
    // Echoes the first 72 request bytes, the command record, and sets byte 68, the low byte of the
    // result field, to 0x2A; the request body must be at least 72 bytes long.
    Bytes body(request.body.begin(), request.body.begin() + 72);
    body[68] = 0x2A;
    Bytes data(4096, 0x5A);
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

// An Identify (or, with a write opcode, a data transfer to the drive) over the channel.
struct PassThrough {
    Bytes data;
    nvme_admin_cmd command;

    // The buffer is filled with 0x11, so data written back by a reply is easy to see; length is
    // both the buffer size and data_len.
    PassThrough(uint32_t timeoutMs, uint8_t opcode = 0x06, std::size_t length = 4096) : data(length, 0x11)
    {
        std::memset(&command, 0, sizeof(command));
        command.opcode = opcode;
        command.cdw10 = 1;
        command.addr = reinterpret_cast<uintptr_t>(data.data());
        command.data_len = static_cast<uint32_t>(length);
        command.timeout_ms = timeoutMs;
    }
    // Goes through user_ioctl with the admin request, so the whole channel path is exercised on
    // the given descriptor.
    int send(int descriptor) { return user_ioctl(descriptor, NVME_IOCTL_ADMIN_CMD, &command); }
};

// Identify Namespace data with one LBA format in use.
Bytes identifyNamespace(uint8_t dataSizeShift, uint16_t metadataSize, bool metadataInline, uint8_t formats = 1)
{
    // Byte 25 holds the number of formats less one. Byte 26 selects the format in use in its low
    // bits and sets 0x10 for metadata stored inside the blocks. Bytes 128 to 130 give the first
    // format's metadata size (little-endian) and its data-size shift. For example, (9, 8, false)
    // is 512-byte blocks with 8 bytes of separate metadata.
    Bytes data(4096, 0);
    data[25] = static_cast<uint8_t>(formats - 1);
    data[26] = metadataInline ? 0x10 : 0x00;
    data[128] = static_cast<uint8_t>(metadataSize);
    data[129] = static_cast<uint8_t>(metadataSize >> 8);
    data[130] = dataSizeShift;
    return data;
}

class UserIoctl : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.start();
        descriptor = user_ioctl_connect(service.node.c_str());
        // A failed ASSERT in SetUp stops the test body from running, so no test uses a bad
        // descriptor.
        ASSERT_GT(descriptor, 0) << std::strerror(errno);
    }
    void TearDown() override
    {
        if (descriptor > 0) {
            close(descriptor);
        }
    }

    // Answers namespace identifier and Identify Namespace as a namespace formatted as given, and
    // the I/O request with `ioReply`.
    void serveNamespace(const Bytes& identify, std::function<void(int, const Request&)> ioReply)
    {
        // The handler copies identify and ioReply, because it runs on worker threads long after
        // this call has returned.
        service.handle = [identify, ioReply](int fd, const Request& request) {
            // Submitting I/O first asks for the namespace identifier (answered 1) and for Identify
            // Namespace (answered with the echoed record plus the given data); only the I/O
            // request itself reaches ioReply.
            if (request.command == NVME_IOCTL_ID) {
                reply(fd, request.command, 1, {});
            } else if (request.command == NVME_IOCTL_ADMIN_CMD) {
                Bytes body(request.body.begin(), request.body.begin() + 72);
                body.insert(body.end(), identify.begin(), identify.end());
                reply(fd, request.command, 0, body);
            } else {
                ioReply(fd, request);
            }
        };
    }

    Service service;
    int descriptor = -1;
};

} // namespace

TEST_F(UserIoctl, RequestsOutsideTheTablesAreRefusedWithoutTraffic)
{
    // The number of accepted connections is kept, so the end of the test can show that no request
    // reached the service.
    const int before = service.accepted();
    errno = 0;
    EXPECT_EQ(-1, user_ioctl(descriptor, 0x2285, nullptr)); // SG_IO
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(-1, user_ioctl(descriptor, 0x4E47, nullptr)); // not in the NVMe table
    EXPECT_EQ(EINVAL, errno);
    // The count did not change: both requests were refused with EINVAL before any connection was
    // made.
    EXPECT_EQ(before, service.accepted());
}

TEST_F(UserIoctl, NamespaceIdentifierIsAnEightByteRequest)
{
    service.handle = [](int fd, const Request& request) { reply(fd, request.command, 3, {}); };
    // The reply's result field becomes user_ioctl's return value.
    EXPECT_EQ(3, user_ioctl(descriptor, NVME_IOCTL_ID));
    const std::vector<Request> requests = service.requests();
    ASSERT_EQ(1u, requests.size());
    // The command field carries NVME_IOCTL_ID's request number, and the request is just the 8-byte
    // header with no body.
    EXPECT_EQ(0x4E40u, requests[0].command);
    EXPECT_EQ(8u, requests[0].totalLength);
}

TEST_F(UserIoctl, AdminReadBringsBackDataAndOnlyTheResultField)
{
    // The handler overwrites the reply record's address and length bytes, so the test can check
    // that only the result comes back to the caller.
    service.handle = [](int fd, const Request& request) {
        Bytes record(request.body.begin(), request.body.begin() + 72);
        record[68] = 0x78; // result
        record[69] = 0x56;
        std::memset(&record[24], 0xEE, 16); // a peer rewriting addr and lengths is ignored
        Bytes body = record;
        Bytes data(4096, 0xC3);
        body.insert(body.end(), data.begin(), data.end());
        reply(fd, request.command, 0, body);
    };
    Bytes buffer(4096, 0);
    nvme_admin_cmd command;
    std::memset(&command, 0, sizeof(command));
    command.opcode = 0x06;
    command.cdw10 = 1;
    command.addr = reinterpret_cast<uintptr_t>(buffer.data());
    command.data_len = 4096;
    ASSERT_EQ(0, user_ioctl(descriptor, NVME_IOCTL_ADMIN_CMD, &command)) << std::strerror(errno);
    // Bytes 68 and 69 of the reply record, 0x78 and 0x56, read little-endian as result 0x5678.
    EXPECT_EQ(0x5678u, command.result);
    // addr and data_len keep the caller's values despite the 0xEE bytes the peer wrote over them.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data()), command.addr);
    EXPECT_EQ(4096u, command.data_len);
    EXPECT_EQ(0xC3, buffer[0]);
    EXPECT_EQ(0xC3, buffer[4095]);
    const std::vector<Request> requests = service.requests();
    ASSERT_EQ(1u, requests.size());
    // A read sends only the 8-byte header and the 72-byte record, 80 bytes in all; the 4096 data
    // bytes travel only in the reply.
    EXPECT_EQ(80u, requests[0].totalLength);
    EXPECT_EQ(0x06, requests[0].body[0]);
}

TEST_F(UserIoctl, AdminWriteSendsItsDataAfterTheRecord)
{
    service.handle = [](int fd, const Request& request) {
        reply(fd, request.command, 0, Bytes(request.body.begin(), request.body.begin() + 72));
    };
    Bytes data(512, 0x11);
    nvme_admin_cmd command;
    std::memset(&command, 0, sizeof(command));
    command.opcode = 0x09; // bits 01b: to the drive
    command.addr = reinterpret_cast<uintptr_t>(data.data());
    command.data_len = 512;
    ASSERT_EQ(0, user_ioctl(descriptor, NVME_IOCTL_ADMIN_CMD, &command)) << std::strerror(errno);
    const std::vector<Request> requests = service.requests();
    ASSERT_EQ(1u, requests.size());
    // For a transfer to the drive, the data follows the record: 8 + 72 + 512 = 592 bytes.
    EXPECT_EQ(8u + 72u + 512u, requests[0].totalLength);
    EXPECT_EQ(0x11, requests[0].body[72]);
}

TEST_F(UserIoctl, BadRepliesAreErrors)
{
    struct Case {
        const char* name;
        std::function<void(int, const Request&)> answer;
        int error;
        std::vector<std::string> logged; // the system-log lines of the exchange
    };
    // BLKSSZGET sends 8 bytes and expects 12 + 4 back; a wrong total length is logged as the
    // reply's less the expected one.
    const Case cases[] = {
        {"another request",
         [](int fd, const Request& r) { reply(fd, r.command + 1, 0, {}); },
         EIO,
         {"ioctl_cmd check failed. req is 0x1268, resp is 0x1269\n"}},
        {"negative result", [](int fd, const Request& r) { reply(fd, r.command, -19, {}); }, ENODEV, {}},
        {"total length short",
         [](int fd, const Request& r) { reply(fd, r.command, 0, {}, 13); },
         EIO,
         {"total_len check failed. difference is -3\n"}},
        {"total length long",
         [](int fd, const Request& r) { reply(fd, r.command, 0, {}, 20); },
         EIO,
         {"total_len check failed. difference is 4\n"}},
        {"reply cut short", [](int fd, const Request& r) { reply(fd, r.command, 0, {}, 12 + 4); }, EIO, {}},
    };
    // Each case installs its own handler on the same service and descriptor, so one bad reply must
    // not spoil the next exchange.
    for (const Case& c : cases) {
        service.handle = c.answer;
        // In the last case the header claims 16 bytes, but only the 12 header bytes arrive before
        // the end of the stream, giving EIO with nothing logged; a negative result comes back as
        // errno, so -19 gives ENODEV.
        uint32_t size = 0;
        errno = 0;
        // Drops any lines logged earlier, so the comparison below sees only this exchange.
        takeSystemLogLines();
        EXPECT_EQ(-1, user_ioctl(descriptor, BLKSSZGET, &size)) << c.name;
        EXPECT_EQ(c.error, errno) << c.name;
        EXPECT_EQ(c.logged, takeSystemLogLines()) << c.name;
    }
}

TEST_F(UserIoctl, BlockRequestsWriteTheirReplyRecord)
{
    service.handle = [](int fd, const Request& request) {
        Bytes value = {1, 2, 3, 4, 5, 6, 7, 8};
        // The reply body is copied into the caller's record as it is: bytes 1 to 8 read
        // little-endian give 0x0807060504030201.
        reply(fd, request.command, 0, value);
    };
    uint64_t size = 0;
    ASSERT_EQ(0, user_ioctl(descriptor, BLKGETSIZE64, &size)) << std::strerror(errno);
    EXPECT_EQ(0x0807060504030201ull, size);
    // A block request sends only the 8-byte header.
    EXPECT_EQ(8u, service.requests().at(0).totalLength);
}

TEST_F(UserIoctl, SubmitIoSizesTheTransferFromTheNamespaceFormat)
{
    struct Case {
        const char* name;
        Bytes identify;
        uint32_t data;
        uint32_t metadata;
    };
    const Case cases[] = {
        {"separate metadata", identifyNamespace(9, 8, false), 4096, 64},
        {"metadata inside the blocks", identifyNamespace(9, 8, true), 4160, 0},
    };
    // nblocks is zero-based, so 7 means 8 blocks of 512 bytes. With separate metadata the transfer
    // is 8 × 512 = 4096 bytes of data plus 8 × 8 = 64 bytes of metadata. With metadata inside the
    // blocks it is 8 × (512 + 8) = 4160 bytes and no separate metadata.
    for (const Case& c : cases) {
        uint32_t seenLength = 0;
        // The handler sets seenLength before it sends the reply, and user_ioctl returns only after
        // that reply, so the value is in place when the check reads it.
        serveNamespace(c.identify, [&seenLength, &c](int fd, const Request& request) {
            seenLength = request.totalLength;
            Bytes body(request.body.begin(), request.body.begin() + sizeof(nvme_user_io));
            reply(fd, request.command, 0, body);
        });
        Bytes data(8192, 0x22), metadata(128, 0x33);
        nvme_user_io io;
        std::memset(&io, 0, sizeof(io));
        io.opcode = 0x01; // write
        io.nblocks = 7;
        io.addr = reinterpret_cast<uintptr_t>(data.data());
        io.metadata = reinterpret_cast<uintptr_t>(metadata.data());
        ASSERT_EQ(0, user_ioctl(descriptor, NVME_IOCTL_SUBMIT_IO, &io)) << c.name << ": " << std::strerror(errno);
        // The request's total is the header, the nvme_user_io record and then the sized data and
        // metadata.
        EXPECT_EQ(8u + sizeof(nvme_user_io) + c.data + c.metadata, seenLength) << c.name;
    }
}

TEST_F(UserIoctl, ImplausibleNamespaceFormatIsRefusedBeforeItSizesAnything)
{
    struct Case {
        const char* name;
        Bytes identify;
    };
    Bytes unlisted = identifyNamespace(9, 0, false);
    // The low bits of byte 26 select format 3, while byte 25 lists a single format.
    unlisted[26] = 0x03; // format 3 of a namespace that lists one
    const Case cases[] = {
        {"data size below 512", identifyNamespace(2, 0, false)},
        {"data size of 2^40", identifyNamespace(40, 0, false)},
        {"format not listed", unlisted},
    };
    // A 4-byte block (shift 2), a 2^40-byte block, and a format outside the listed ones are each
    // refused with EINVAL before the I/O request is sent.
    for (const Case& c : cases) {
        bool ioSent = false;
        serveNamespace(c.identify, [&ioSent](int fd, const Request& request) {
            ioSent = true;
            reply(fd, request.command, 0, Bytes(request.body.begin(), request.body.begin() + sizeof(nvme_user_io)));
        });
        Bytes data(4096);
        nvme_user_io io;
        std::memset(&io, 0, sizeof(io));
        io.opcode = 0x02;
        io.addr = reinterpret_cast<uintptr_t>(data.data());
        errno = 0;
        EXPECT_EQ(-1, user_ioctl(descriptor, NVME_IOCTL_SUBMIT_IO, &io)) << c.name;
        EXPECT_EQ(EINVAL, errno) << c.name;
        EXPECT_FALSE(ioSent) << c.name;
    }
}

TEST_F(UserIoctl, RemovedPeerNodeGivesNoDevice)
{
    // The descriptor stays open, but with the socket node removed the next request fails with
    // ENODEV.
    unlink(service.node.c_str());
    errno = 0;
    EXPECT_EQ(-1, user_ioctl(descriptor, NVME_IOCTL_ID));
    EXPECT_EQ(ENODEV, errno);
}

TEST_F(UserIoctl, ClassifiesNamespaceAndControllerNodes)
{
    service.handle = [](int fd, const Request& request) { reply(fd, request.command, 0, {0, 2, 0, 0}); };
    // classify_fd asks over an open descriptor; classify_path connects by path first, and a path
    // that cannot be reached gives -1 rather than a class.
    EXPECT_EQ(2, user_ioctl_classify_fd(descriptor));
    service.handle = [](int fd, const Request& request) { reply(fd, request.command, -ENOTBLK, {}); };
    EXPECT_EQ(1, user_ioctl_classify_path(service.node.c_str()));
    EXPECT_EQ(-1, user_ioctl_classify_path("/nonexistent/node"));
}

TEST(UserIoctlConnect, PathLongerThanASocketAddressIsRefused)
{
    // The path's 125 characters are more than sun_path holds, so it is refused with ENAMETOOLONG
    // instead of being cut short; Connection::open reports the same errno in the system category.
    const std::string longPath = "/tmp/" + std::string(120, 'a');
    errno = 0;
    EXPECT_EQ(-1, user_ioctl_connect(longPath.c_str()));
    EXPECT_EQ(ENAMETOOLONG, errno);
    connections::path_vomu::Connection connection(longPath);
    const core::Status status = connection.open();
    EXPECT_EQ(core::Status(core::Status::CATEGORY_SYSTEM, ENAMETOOLONG, ""), status);
    EXPECT_FALSE(connection.isOpen());
}

TEST(UserIoctlConnect, UntrustedNodesAreRefused)
{
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
    };
    const Case cases[] = {
        {"writable by others", 0777, 0}, {"writable by group", 0775, 0}, {"owned by nobody", 0755, 65534}};
    for (const Case& c : cases) {
        // Giving the node away needs root, so without it that case is passed over.
        if (c.owner != 0 && geteuid() != 0) {
            continue;
        }
        Service service;
        service.start();
        // This mode replaces the constructor's 0755 after the listener is already bound and
        // listening.
        chmod(service.node.c_str(), c.mode);
        if (c.owner != 0) {
            ASSERT_EQ(0, lchown(service.node.c_str(), c.owner, 65534));
        }
        errno = 0;
        // Each node, whether writable by group or by others or owned by another user, is refused
        // with EACCES.
        EXPECT_EQ(-1, user_ioctl_connect(service.node.c_str())) << c.name;
        EXPECT_EQ(EACCES, errno) << c.name;
    }
}

TEST(UserIoctlConnect, ServiceOfAnotherUserIsRefused)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a listener as another user";
    }
    // A listener that binds as root (so the node looks right) but listens as nobody.
    fs::path directory = fs::temp_directory_path() / fs::unique_path("vomu-%%%%-%%%%");
    fs::create_directories(directory);
    const std::string node = (directory / "nvme0").string();
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t child = fork();
    // The child binds as root, so the node has the owner and mode of an accepted one, and only
    // then drops to another user.
    if (child == 0) {
        const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address;
        std::memset(&address, 0, sizeof(address));
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, node.c_str(), sizeof(address.sun_path) - 1);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        chmod(node.c_str(), 0755);
        // The group is changed before the user, because after giving up root the process could no
        // longer change its group; _exit skips the gtest and atexit handlers copied from the
        // parent.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) {
            _exit(1);
        }
        listen(listener, 4);
        // The byte in the pipe tells the parent that the listener is up, so the connect below
        // cannot race the child's listen.
        char byte = 1;
        (void)!write(ready[1], &byte, 1);
        // The child blocks in accept and read to keep the peer alive while the parent checks; the
        // parent ends it with SIGKILL.
        const int fd = accept(listener, nullptr, nullptr);
        char ignored;
        (void)!read(fd, &ignored, 1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(1, read(ready[0], &byte, 1));
    errno = 0;
    // The node passes the owner and mode checks, so the EACCES comes from the listening process
    // running as another user.
    EXPECT_EQ(-1, user_ioctl_connect(node.c_str()));
    EXPECT_EQ(EACCES, errno);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    fs::remove_all(directory);
}

TEST(UserIoctlConnect, ConnectionOpensOnTheServiceNode)
{
    Service service;
    service.start();
    connections::path_vomu::Connection connection(service.node);
    ASSERT_EQ(core::Status(), connection.open());
    EXPECT_TRUE(connection.isOpen());
    service.handle = [](int fd, const Request& request) { reply(fd, request.command, 1, {}); };
    // The connection's ioctl function is called with its own descriptor, and the reply's result of
    // 1 comes back unchanged.
    EXPECT_EQ(1, connection.getIoctlFunction()(connection.getFileDescriptor(), NVME_IOCTL_ID));
    EXPECT_EQ(core::Status(), connection.close());

    // A node that does not exist fails open with ENOENT in the system category.
    connections::path_vomu::Connection missing(service.directory.string() + "/nvme9");
    const core::Status status = missing.open();
    EXPECT_EQ(core::Status::CATEGORY_SYSTEM, status.getCategory());
    EXPECT_EQ(ENOENT, status.getCode());
}

TEST(UserIoctlConnect, NvmePathRunsOverTheChannel)
{
    Service service;
    service.start();
    service.handle = [](int fd, const Request& request) {
        Bytes body(request.body.begin(), request.body.begin() + 72);
        body[68] = 0x2A; // result: the completion's DW0
        Bytes data(4096, 0x44);
        body.insert(body.end(), data.begin(), data.end());
        reply(fd, request.command, 0, body);
    };
    auto connection = std::make_shared<connections::path_vomu::Connection>(service.node);
    ASSERT_EQ(core::Status(), connection->open());
    // The NVMe command path sends through this connection: the reply data becomes the output
    // payload, and the record's result becomes the start of the completion entry.
    command_paths::nvme::CommandPath path(connection);
    commands::nvme::Identify identify;
    identify.setControllerNamespaceStructure(1);
    core::AttributeList options;
    const core::CommandResult result = path.sendCommand(identify, core::Payload(), options);
    ASSERT_EQ(core::Status(), result.getStatus()) << result.getStatus().toString();
    ASSERT_EQ(4096u, result.getOutputPayload().size());
    EXPECT_EQ(0x44, result.getOutputPayload().data()[4095]);
    const auto* completion = dynamic_cast<const protocol_results::nvme::ProtocolResult*>(result.getProtocolResult());
    ASSERT_NE(nullptr, completion);
    EXPECT_EQ(0x2A, completion->getCompletionQueueEntry().data()[0]);
}

// A service that takes a request and then stalls must not hold the caller past the command's
// own time-out: the command fails as one the kernel driver gave up on (EINTR), and the next
// request on the same node starts clean.
TEST(UserIoctlTimeout, StalledServiceFailsTheCommandWithinItsTimeout)
{
    // Each case builds its own service, so a stalled connection from one case cannot affect the
    // next.
    const uint32_t TIMEOUT_MS = 400;
    const long SLACK_MS = 5000; // scheduling and emulation on a busy machine
    struct Case {
        const char* name;
        uint8_t opcode;
        std::size_t length;
        std::function<bool(int, const Request&)> onHeader;
        std::function<void(int, const Request&)> stall;
    };
    // The last case sends 8 MiB to the drive; the service never reads it, so the sender blocks
    // once the socket buffers fill, and the time-out must also bound sending.
    const Case cases[] = {
        {"never answers", 0x06, 4096, nullptr, [](int fd, const Request&) { holdUntilHangUp(fd); }},
        {"answers half the reply", 0x06, 4096, nullptr,
         [](int fd, const Request& request) {
             // The header claims the full 12 + 72 + 4096 bytes, but only half of them are sent.
             Bytes out = replyBytes(request.command, 0, identifyReply(request), 12 + 72 + 4096);
             out.resize(out.size() / 2);
             sendQuietly(fd, out.data(), out.size());
             holdUntilHangUp(fd);
         }},
        {"trickles the reply", 0x06, 4096, nullptr,
         [](int fd, const Request& request) {
             const Bytes out = replyBytes(request.command, 0, identifyReply(request));
             for (uint8_t byte : out) { // 4 s and more for the whole reply, byte by byte
                 if (sendQuietly(fd, &byte, 1) != 1) {
                     return;
                 }
                 pause(1);
             }
         }},
        {"never reads the request", 0x09, 8u << 20,
         [](int fd, const Request& header) {
             // Other requests, such as the namespace identifier, pass through so the later check
             // can be answered.
             if (header.command != NVME_IOCTL_ADMIN_CMD) {
                 return true;
             }
             holdUntilHangUp(fd);
             return false;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        Service service;
        service.onHeader = c.onHeader;
        const auto stall = c.stall;
        // The namespace identifier is always answered with 7, so the check after the time-out
        // shows that the same descriptor works again.
        service.handle = [stall](int fd, const Request& request) {
            if (request.command == NVME_IOCTL_ID) {
                reply(fd, request.command, 7, {});
            } else if (stall) {
                stall(fd, request);
            }
        };
        service.start();
        const int descriptor = user_ioctl_connect(service.node.c_str());
        ASSERT_GT(descriptor, 0) << c.name << ": " << std::strerror(errno);
        PassThrough command(TIMEOUT_MS, c.opcode, c.length);
        const auto start = std::chrono::steady_clock::now();
        errno = 0;
        EXPECT_EQ(-1, command.send(descriptor)) << c.name;
        EXPECT_EQ(EINTR, errno) << c.name;
        const long elapsed = millisecondsSince(start);
        // The 20 ms allowed below the time-out covers timer granularity; SLACK_MS bounds the upper
        // end.
        EXPECT_GE(elapsed, static_cast<long>(TIMEOUT_MS) - 20) << c.name;
        EXPECT_LT(elapsed, static_cast<long>(TIMEOUT_MS) + SLACK_MS) << c.name;
        // The descriptor that just timed out carries a fresh exchange, and its result of 7 shows
        // no leftover bytes from the stalled one.
        EXPECT_EQ(7, user_ioctl(descriptor, NVME_IOCTL_ID)) << c.name << ": " << std::strerror(errno);
        close(descriptor);
    }
}

TEST(UserIoctlTimeout, ServiceThatNeverAcceptsFailsTheCommandWithinItsTimeout)
{
    Service service;
    // No one accepts, and the queue holds one connection: the node's own.
    ASSERT_EQ(0, listen(service.listener, 0));
    const int descriptor = user_ioctl_connect(service.node.c_str());
    ASSERT_GT(descriptor, 0) << std::strerror(errno);
    PassThrough command(300);
    const auto start = std::chrono::steady_clock::now();
    errno = 0;
    EXPECT_EQ(-1, command.send(descriptor));
    EXPECT_EQ(EINTR, errno);
    EXPECT_GE(millisecondsSince(start), 280);
    EXPECT_LT(millisecondsSince(start), 300 + 5000);
    close(descriptor);
}

// The time-out bounds the exchange, it does not cut it short: a slow answer within it succeeds,
// whatever the size of the time-out (0 asks for the driver's default, never for no time at all).
TEST(UserIoctlTimeout, AnswerWithinTheTimeoutSucceeds)
{
    struct Case {
        const char* name;
        uint32_t timeoutMs;
    };
    const Case cases[] = {
        {"short time-out", 3000},
        {"driver's default", 0},
        {"a format's two hours", 7200u * 1000u},
        {"the longest a record can ask for", UINT32_MAX},
    };
    Service service;
    // The reply is split: after 300 ms, a header claiming the full length plus the first 100 body
    // bytes; after another 200 ms, the remaining 4068 bytes, so the channel must put together one
    // reply across reads.
    service.handle = [](int fd, const Request& request) {
        const Bytes body = identifyReply(request);
        pause(300);
        reply(fd, request.command, 0, Bytes(body.begin(), body.begin() + 100), 12 + 72 + 4096);
        pause(200);
        ASSERT_EQ(static_cast<ssize_t>(body.size() - 100), sendQuietly(fd, body.data() + 100, body.size() - 100));
    };
    service.start();
    const int descriptor = user_ioctl_connect(service.node.c_str());
    ASSERT_GT(descriptor, 0) << std::strerror(errno);
    for (const Case& c : cases) {
        PassThrough command(c.timeoutMs);
        // Every case reuses one descriptor, so each exchange also shows that the previous one
        // ended cleanly.
        ASSERT_EQ(0, command.send(descriptor)) << c.name << ": " << std::strerror(errno);
        EXPECT_EQ(0x2Au, command.command.result) << c.name;
        EXPECT_EQ(0x5A, command.data[4095]) << c.name;
        // The record travels with the caller's time-out unchanged.
        EXPECT_EQ(c.timeoutMs, le32(&service.requests().back().body[64])) << c.name;
    }
    close(descriptor);
}

// End to end: the NVMe path's time-out reaches the channel, and a service that never answers
// gives the status a kernel time-out gives.
TEST(UserIoctlTimeout, NvmePathTimeoutEndsAStalledCommand)
{
    Service service;
    service.handle = [](int fd, const Request&) { holdUntilHangUp(fd); };
    service.start();
    auto connection = std::make_shared<connections::path_vomu::Connection>(service.node);
    ASSERT_EQ(core::Status(), connection->open());
    command_paths::nvme::CommandPath path(connection);
    // The bounds below, 980 ms and more, show that the path's time-out of 1 means one second.
    path.setTimeout(1);
    commands::nvme::Identify identify;
    identify.setControllerNamespaceStructure(1);
    core::AttributeList options;
    const auto start = std::chrono::steady_clock::now();
    const core::CommandResult result = path.sendCommand(identify, core::Payload(), options);
    // A stalled exchange ends the command with EINTR in the system category, the same status a
    // time-out in the kernel driver gives.
    EXPECT_EQ(core::Status(core::Status::CATEGORY_SYSTEM, EINTR, ""), result.getStatus())
        << result.getStatus().toString();
    EXPECT_GE(millisecondsSince(start), 980);
    EXPECT_LT(millisecondsSince(start), 1000 + 5000);
}
