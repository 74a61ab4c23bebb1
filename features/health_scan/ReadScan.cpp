/*
 * Reads sectors of one drive to find ones it cannot read, in one of three modes chosen by the
 * options: every LBA in order, randomly placed runs up to a fixed total, or one sector at each
 * listed LBA. canRun must pass first. Each mode then hands its reads to readLBA, which sends them
 * through sendRead, shortens a read that failed with an operating-system error, and maps any final
 * failure to a read error. run always writes one Result property holding the final status message.
 */
#include "features/health_scan/ReadScan.h"

#include <random>
#include <string>

#include "commands/ata/AtaCommands.h"
#include "commands/block/BlockCommands.h"
#include "commands/nvme/NvmeCommands.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "core/WideArithmetic.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/health_scan/Properties.h"
#include "features/product_identifiers/ProductNames.h"

namespace sxv {
namespace features {
namespace health_scan {

namespace {
namespace tags = core::xml::tags;
namespace products = product_identifiers::tavlo_ssd::products;
const std::string READ_SCAN_RESULT_NAME = "Result";
// Operating-system errors: the only failures a shorter read may get past.
constexpr int OS_ERROR_CATEGORY = 1;
constexpr int OS_ERROR_CATEGORY_2 = 2;
} // namespace

// Reads the payload as text with one trailing NUL dropped and splits it on "~". It keeps each
// piece made only of digits whose value fits in 64 bits and skips any other piece instead of
// failing the list. For example "12~x~~7" gives 12 and 7, and an empty payload gives an empty
// list.
std::vector<uint64_t> parseLBAList(const core::Payload& value)
{
    std::vector<uint64_t> list;
    if (value.size() == 0)
        return list;
    std::string text(reinterpret_cast<const char*>(value.data()), value.size());
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    if (text.empty())
        return list;
    for (const std::string& piece : core::strings::split(text, "~")) {
        if (piece.empty() || !core::strings::isDigits(piece))
            continue;
        uint64_t number = 0;
        bool fits = true;
        for (char digit : piece) {
            const uint64_t d = static_cast<uint64_t>(digit - '0');
            // Tests number * 10 + d <= UINT64_MAX without overflowing. A piece above UINT64_MAX,
            // such as 18446744073709551616, is dropped whole instead of wrapping.
            if (number > (UINT64_MAX - d) / 10) {
                fits = false;
                break;
            }
            number = number * 10 + d;
        }
        if (fits)
            list.push_back(number);
    }
    return list;
}

ReadScan::ReadScan(const std::shared_ptr<core::Device>& device) : HealthScanInterface(device) {}

ReadScan::ReadScan(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : HealthScanInterface(device, options)
{
}

ReadScan::~ReadScan() = default;

// True when sendRead has a path for this drive (CSMI, ATA or block); canRun refuses the drive
// otherwise.
bool ReadScan::hasUsableCommandSet() const
{
    const core::AttributeList& attributes = device->getAttributes();
    return isSet(attributes, core::properties::CSMI()) || device->supportsCommandSet(commands::ata::commandSetName) ||
           device->supportsCommandSet(commands::block::commandSetName);
}

uint32_t ReadScan::readLength() const
{
    return device->supportsCommandSet(commands::nvme::commandSetName) ? NVME_READ_LENGTH : ATA_READ_LENGTH;
}

// A reported size of 0 falls back to the default, so read buffers are never sized zero.
uint32_t ReadScan::sectorSize() const
{
    const uint32_t size = device->getAttributes().getUInt32(core::properties::SectorSize());
    return size == 0 ? DEFAULT_SECTOR_SIZE : size;
}

// Fails when the last-LBA property is missing or empty, so the full and fast scans stop with
// failedToRetrieveData instead of scanning an unknown range.
bool ReadScan::maximumLBA(uint64_t& last) const
{
    const core::AttributeList& attributes = device->getAttributes();
    if (!attributes.has(core::properties::MaximumLBA()) || attributes.getSize(core::properties::MaximumLBA()) == 0) {
        return false;
    }
    last = attributes.getUInt64(core::properties::MaximumLBA());
    return true;
}

// The checks run in order: a RAID volume of any maker; then, for the maker's drives, a RAID member
// of the three listed products, an error string starting with "*", FullScan and SpecificScan both
// present, and no usable read path. A drive of any other maker is refused. Nothing is cached, so
// each call checks again.
core::Status ReadScan::canRun()
{
    core::Status result = core::statuses::completedSuccessfully();
    const core::AttributeList& attributes = device->getAttributes();
    const std::string product = attributes.getString(core::properties::Product());
    if (isSet(attributes, core::properties::RAID())) {
        result = statuses::raidVolume();
    } else if (isSet(attributes, core::properties::Tavlo())) {
        if (isSet(attributes, core::properties::RAIDMember()) &&
            (product == products::Baskil || product == products::Baskil_SLC || product == products::Galdan)) {
            result = statuses::raidMember();
        } else if (attributes.getString(core::properties::ErrorString()).compare(0, 1, "*") == 0) {
            result = statuses::disableLogicalState();
        } else if (properties.has(properties::FullScan()) && properties.has(properties::SpecificScan())) {
            result = core::statuses::invalidArguments();
        } else if (!hasUsableCommandSet()) {
            // No read the scan knows reaches this device: that is no read
            // error of the drive.
            result = core::statuses::commandSetNotSupported();
        }
    } else {
        result = statuses::driveNotFromMaker();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

core::Status ReadScan::run(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    if (!output)
        output = std::make_unique<core::xml::XmlObject>();
    core::Status result = canRun();
    if (result.succeeded()) {
        if (isSet(properties, properties::FullScan())) {
            result = runFull();
        } else if (isSet(properties, properties::SpecificScan())) {
            result = runSpecific();
        } else {
            result = runFast();
        }
    }
    (*output)[tags::Name] = properties::ReadScan().getKey();
    auto property = std::make_unique<core::xml::XmlProperty>();
    (*property)[tags::Name] = READ_SCAN_RESULT_NAME;
    (*property)[tags::Value] = result.getMessage();
    output->properties.push_back(std::move(property));

    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

core::Status ReadScan::runFull()
{
    uint64_t last = 0;
    if (!maximumLBA(last)) {
        SXV_LOG_ERROR << "The drive reports no last LBA.";
        return statuses::failedToRetrieveData();
    }
    // LBAs 0 to last inclusive; a last LBA of UINT64_MAX cannot be counted
    // and is scanned up to one short of it.
    const uint64_t total = last == UINT64_MAX ? UINT64_MAX : last + 1;
    const uint32_t length = readLength();
    SXV_LOG_INFO << "Scanning " << total << " LBAs.";
    core::Payload buffer(sectorSize() * length);

    core::Status result = core::statuses::completedSuccessfully();
    uint64_t lba = 0;
    while (lba < total) {
        if (isCancelled()) {
            SXV_LOG_WARNING << "Canceled";
            return statuses::canceled();
        }
        // The last read is cut to the LBAs left. With total 1000 and length 256, reads start at 0,
        // 256 and 512, and the one at 768 covers 232 LBAs. readLBA may shorten count further, and
        // lba then advances only by what was read.
        uint16_t count = static_cast<uint16_t>(total - lba < length ? total - lba : length);
        result = readLBA(lba, count, buffer);
        if (!result.succeeded())
            break;
        lba += count;
        // The next read is full length again: a shortened read only gets past
        // the region that failed.
        uint64_t percent = 0;
        // The wide multiply keeps lba * 100 from overflowing on very large drives; lba 250 of 1000
        // gives a progress of 25.
        core::wide::divide(core::wide::multiply(lba, 100), total, percent);
        setProgress(static_cast<uint8_t>(percent));
    }
    return result;
}

core::Status ReadScan::runFast()
{
    uint64_t last = 0;
    if (!maximumLBA(last)) {
        SXV_LOG_ERROR << "The drive reports no last LBA.";
        return statuses::failedToRetrieveData();
    }
    const uint32_t length = readLength();
    SXV_LOG_INFO << "Randomly scanning " << FAST_SCAN_TOTAL << " LBAs.";
    core::Payload buffer(sectorSize() * length);

    // A set seed makes the drawn LBAs repeat from run to run; without one the generator is seeded
    // from /dev/urandom.
    std::mt19937_64 generator(seed ? *seed : std::random_device("/dev/urandom")());
    std::uniform_int_distribution<uint64_t> draw(0, last);

    // A drive smaller than the fast-scan total is read no more LBAs than it
    // holds: random runs over a tiny range would read the same LBAs again
    // and again, one at a time near its end.
    const uint64_t target = last < FAST_SCAN_TOTAL ? last + 1 : FAST_SCAN_TOTAL;
    core::Status result = core::statuses::completedSuccessfully();
    uint64_t remaining = target;
    while (remaining > 0) {
        if (isCancelled()) {
            SXV_LOG_WARNING << "Canceled";
            return statuses::canceled();
        }
        const uint64_t lba = last == 0 ? 0 : draw(generator);
        // At least one LBA: the draw never passes the last LBA.
        uint64_t count = length;
        // Clips the run first to the drive's end and then to what is left. With last 9, length 256
        // and target 10, a draw of 4 reads 6 LBAs (4 to 9) and leaves 4 to read.
        if (last - lba < count)
            count = last - lba + 1;
        if (remaining < count)
            count = remaining;
        uint16_t sent = static_cast<uint16_t>(count);
        result = readLBA(lba, sent, buffer);
        if (!result.succeeded())
            break;
        remaining -= sent;
        // A full-size scan reports progress as the LBAs read divided by the divisor; a smaller
        // drive reports a plain percentage of its own target.
        if (target == FAST_SCAN_TOTAL)
            setProgress(static_cast<uint8_t>((FAST_SCAN_TOTAL - remaining) / FAST_SCAN_PROGRESS_DIVISOR));
        else
            setProgress(static_cast<uint8_t>((target - remaining) * 100 / target));
    }
    return result;
}

// Reads one sector at each listed LBA in list order and stops at the first failure. The result
// starts as invalidArguments, so a missing, empty or unparseable LBA list returns that status
// without reading anything.
core::Status ReadScan::runSpecific()
{
    core::Status result = core::statuses::invalidArguments();
    core::Payload buffer(sectorSize());
    uint16_t count = 1;
    std::vector<uint64_t> list;
    const auto found = properties.find(properties::LBA().getKey());
    if (found != properties.end() && found->second.getSize() > 0) {
        list = parseLBAList(found->second.getValue());
    }
    for (uint64_t lba : list) {
        if (isCancelled()) {
            SXV_LOG_WARNING << "Canceled";
            return statuses::canceled();
        }
        SXV_LOG_INFO << "Scanning LBA: " << lba;
        count = 1;
        result = readLBA(lba, count, buffer);
        if (!result.succeeded())
            break;
    }
    return result;
}

namespace {

// A read the path ended short succeeded only in part: the sectors past the bytes that
// arrived were never read, and the scan must not count them as read.
core::Status judgeRead(const core::CommandResult& result, uint64_t bytes)
{
    // A read that the path reports as successful is still ioDataShort when fewer bytes arrived.
    // For example, 8 sectors of 512 bytes that return 2048 bytes are reported short.
    if (result.getStatus().succeeded() && result.getOutputPayload().size() < bytes) {
        SXV_LOG_ERROR << "The read returned " << result.getOutputPayload().size() << " of " << bytes << " bytes.";
        return core::statuses::ioDataShort();
    }
    return result.getStatus();
}

} // namespace

// Tries the read paths in order: the CSMI vendor read, then ATA, then block. A device with none of
// them gets commandSetNotSupported. A count of 0 is sized as 65536 sectors, so the buffer then
// grows to 65536 times the sector size.
core::Status ReadScan::sendRead(uint64_t lba, uint16_t count, core::Payload& buffer)
{
    const uint64_t bytes = static_cast<uint64_t>(count == 0 ? 65536 : count) * sectorSize();
    if (bytes > buffer.size()) {
        // Never hand a path a buffer shorter than the read it sends.
        buffer = core::Payload(static_cast<uint32_t>(bytes));
    }
    if (isSet(device->getAttributes(), core::properties::CSMI())) {
        commands::ata::VendorReadDMAExtended command;
        command.setSectorCount(count);
        command.setLBA(lba);
        return judgeRead(device->sendCommand(command, buffer), bytes);
    }
    if (device->supportsCommandSet(commands::ata::commandSetName)) {
        // The short ReadDMA takes an 8-bit count and a 32-bit LBA here. It is used only when the
        // start, the end and the count all fit its limits; otherwise ReadDMAExtended carries the
        // full LBA and count.
        if (lba + count > READ_DMA_MAX_END || count > READ_DMA_MAX_COUNT || lba > READ_DMA_MAX_LBA) {
            commands::ata::ReadDMAExtended command;
            command.setSectorCount(count);
            command.setLBA(lba);
            return judgeRead(device->sendCommand(command, buffer), bytes);
        }
        commands::ata::ReadDMA command;
        command.setSectorCount(static_cast<uint8_t>(count));
        command.setLBA(static_cast<uint32_t>(lba));
        return judgeRead(device->sendCommand(command, buffer), bytes);
    }
    if (device->supportsCommandSet(commands::block::commandSetName)) {
        commands::block::Read command;
        command.setLBA(lba);
        command.setTransferBlocks(count);
        return judgeRead(device->sendCommand(command, buffer), bytes);
    }
    return core::statuses::commandSetNotSupported();
}

// A failed read of several LBAs is retried shorter only for an operating-system error. A count at
// or above RETRY_THRESHOLD drops to RETRY_THRESHOLD - 1, a smaller count drops to 1, and a
// single-LBA read is not retried. count is passed by reference so the caller advances only by what
// was read. Any failure left over is logged with its range and becomes readError.
core::Status ReadScan::readLBA(uint64_t lba, uint16_t& count, core::Payload& buffer)
{
    core::Status result = sendRead(lba, count, buffer);
    if (!result.succeeded() &&
        (result.getCategory() == OS_ERROR_CATEGORY || result.getCategory() == OS_ERROR_CATEGORY_2) && count > 1) {
        count = count >= RETRY_THRESHOLD ? RETRY_THRESHOLD - 1 : 1;
        result = readLBA(lba, count, buffer);
    }
    if (!result.succeeded()) {
        SXV_LOG_ERROR << "Failed reading LBA between " << lba << " and " << lba + count << ".";
        SXV_LOG_ERROR << result.toString();
        result = statuses::readError();
    }
    return result;
}

} // namespace health_scan
} // namespace features
} // namespace sxv
