/*
 * Reads the nlog of an ATA drive through the vendor read-log command. getNlogAddress picks the log
 * address from the drive's product and firmware revision and sends nothing. readNlog sets that
 * address, reads one sector to get the image header, and checks the header's size field and its
 * image size. It then reads the whole image in sectors and stores it after the shared buffer
 * filter has dropped some buffers. canRun only asks the read-log feature whether this drive
 * qualifies, and records that status.
 */
#include "features/nlog/ATANlog.h"

#include <string>

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "features/FeatureStatuses.h"
#include "features/nlog/NlogFormat.h"
#include "features/product_identifiers/ProductNames.h"
#include "features/read_log/Properties.h"
#include "features/read_log/ReadLog.h"

namespace sxv {
namespace features {
namespace nlog {

namespace {

namespace products = product_identifiers::tavlo_ssd::products;

// Used when the drive reports a sector size of 0, so the sector-count division in readNlog never
// divides by zero.
constexpr uint32_t DEFAULT_SECTOR_SIZE = 512;
// The revision is the firmware text after its first four characters.
constexpr std::size_t REVISION_START = 4;

// Exact, case-sensitive comparison against each listed name in turn; an empty list gives false.
bool isOneOf(const std::string& product, std::initializer_list<const std::string*> names)
{
    for (const std::string* name : names) {
        if (product == *name) {
            return true;
        }
    }
    return false;
}

} // namespace

ATANlog::ATANlog(const std::shared_ptr<core::Device>& device) : NlogInterface(device) {}

ATANlog::~ATANlog() = default;

uint8_t ATANlog::getNlogAddress()
{
    SXV_LOG_SCOPE();
    const core::AttributeList& attributes = device->getAttributes();
    const std::string firmware = attributes.getString(core::properties::Firmware());
    const std::string product = attributes.getString(core::properties::Product());
    // A firmware text of four characters or fewer has no revision, so it gets the default address
    // before substr is reached.
    if (firmware.size() <= REVISION_START) {
        return NLOG_LOG_ADDRESS_DEFAULT;
    }
    // Byte-wise lexicographic order, a prefix first.
    const std::string revision = firmware.substr(REVISION_START);

    // The checks run in order and the first match returns, so a product caught by the substring
    // test here is never tested against the later lists.
    if (core::strings::contains(product, products::Barpux, true) && revision < "0254") {
        return NLOG_LOG_ADDRESS_OLD;
    }
    if (isOneOf(product, {&products::Matnex, &products::Matnex_Tamnix}) && revision < "0311") {
        return NLOG_LOG_ADDRESS_OLD;
    }
    if (isOneOf(product, {&products::Matnex_HD, &products::Matnex_M2, &products::KuttoxSE_L95, &products::Kuttox_10,
                          &products::Kuttox_3})) {
        // For these products the address depends only on the revision: "0013" gives the default
        // address, while "0014" and anything after it give the new one.
        return revision < "0014" ? NLOG_LOG_ADDRESS_DEFAULT : NLOG_LOG_ADDRESS_NEW;
    }
    if (core::strings::contains(product, products::Pamgal, true) ||
        isOneOf(product, {&products::Sortar, &products::Sortar_Refresh})) {
        return NLOG_LOG_ADDRESS_NEW;
    }
    return NLOG_LOG_ADDRESS_DEFAULT;
}

// Records the status on this feature as well as returning it.
core::Status ATANlog::canRun()
{
    SXV_LOG_SCOPE();
    const core::Status result = read_log::canReadTavloGen3SATALog(device);
    setStatus(result);
    return result;
}

core::Status ATANlog::readNlog()
{
    SXV_LOG_SCOPE();
    read_log::ATAReadLog reader(device);
    core::Status result = reader.canRun();
    if (!result.succeeded()) {
        return result;
    }

    // Both sends below use this address, so it must be set before the header read.
    reader.setLogAddress(getNlogAddress());
    SXV_LOG_INFO << "Using log page "
                 << static_cast<unsigned>(reader.getProperties().getUInt8(read_log::properties::LogAddress()));

    // A single sector is read first, to hold the 52-byte image header checked next.
    reader.setSectorCount(1);
    SXV_LOG_INFO << "Reading Nlog header";
    result = reader.sendCommand();
    if (!result.succeeded()) {
        return result;
    }

    NlogImageHeader header;
    if (!core::readRecord(reader.getLogData(), 0, header) || header.headerSize != NLOG_IMAGE_HEADER_SIZE) {
        SXV_LOG_ERROR << "Nlog header size did not match the expected size";
        return statuses::invalidNlogData();
    }
    // The size comes from the drive: one beyond what a log can hold is no nlog.
    if (header.imageSize > NLOG_ATA_MAX_BYTES) {
        SXV_LOG_ERROR << "Nlog size " << header.imageSize << " is larger than a log can hold";
        return statuses::invalidNlogData();
    }

    uint32_t sectorSize = device->getAttributes().getUInt16(core::properties::SectorSize());
    if (sectorSize == 0) {
        sectorSize = DEFAULT_SECTOR_SIZE;
    }
    // Rounds up: an image of 1000 bytes with 512-byte sectors needs (1000 + 511) / 512 = 2
    // sectors. Because of the size cap above, the count fits in 32 bits for any nonzero 16-bit
    // sector size.
    const uint64_t sectors = (static_cast<uint64_t>(header.imageSize) + sectorSize - 1) / sectorSize;
    reader.setSectorCount(static_cast<uint32_t>(sectors));
    SXV_LOG_INFO << "Reading the full Nlog";
    result = reader.sendCommand();
    if (!result.succeeded()) {
        return result;
    }

    SXV_LOG_INFO << "Storing the Nlog data";
    nlogData = reader.getLogData();
    // The filter's result is not checked; when the header fails the filter's check, the data is
    // stored as read.
    filterNlog(nlogData);
    return result;
}

} // namespace nlog
} // namespace features
} // namespace sxv
