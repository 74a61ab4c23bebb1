/*
 * Holds what every nlog reader shares: the device, the collected nlog bytes, the feature status
 * and the image filter. filterNlog rewrites an nlog image in place, keeping only buffers whose
 * type is not in the dropped list and fixing the header's buffer count and size. getXml exposes
 * the collected bytes, and canRunThrough lets a front pass canRun on to the reader it chose.
 */
#include "features/nlog/NlogInterface.h"

#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Record.h"
#include "core/XmlConverter.h"
#include "features/nlog/NlogFormat.h"

namespace sxv {
namespace features {
namespace nlog {

namespace {

const uint32_t DROPPED_BUFFER_TYPES[] = {1, 2, 3, 4, 13, 16, 19, 21};

} // namespace

bool isDroppedBufferType(uint32_t type)
{
    // A linear scan over the eight listed types.
    for (uint32_t dropped : DROPPED_BUFFER_TYPES) {
        if (type == dropped) {
            return true;
        }
    }
    return false;
}

NlogInterface::NlogInterface(const std::shared_ptr<core::Device>& device) : Feature(), device(device), nlogData() {}

NlogInterface::~NlogInterface() = default;

void NlogInterface::setNlogData(const core::Payload& data)
{
    // The old nlog is discarded first, so the result holds only `data`.
    nlogData = core::Payload();
    nlogData.append(data);
}

bool NlogInterface::filterNlog(core::Payload& data)
{
    SXV_LOG_SCOPE();
    NlogImageHeader header;
    if (!core::readRecord(data, 0, header) || header.headerSize != NLOG_IMAGE_HEADER_SIZE) {
        SXV_LOG_ERROR << "Nlog header size did not match the expected size";
        return false;
    }

    // The output starts with the input's 52-byte header; its count and size words are overwritten
    // once the kept buffers are known.
    core::Payload filtered(data.data(), NLOG_IMAGE_HEADER_SIZE);
    uint32_t kept = 0;
    uint64_t offset = NLOG_IMAGE_HEADER_SIZE;
    for (uint32_t i = 0; i < header.bufferCount; ++i) {
        NlogBufferHeader buffer;
        if (!core::readRecord(data, offset, buffer) ||
            !core::byte_order::inRange(data, offset, nlogBufferBytes(buffer.ringSize))) {
            // Every buffer takes at least its header's bytes, so a count larger
            // than the data holds ends here.
            SXV_LOG_WARNING << "Nlog buffer " << i << " of " << header.bufferCount
                            << " runs past the end of the data; the image ends before it.";
            break;
        }
        const uint64_t size = nlogBufferBytes(buffer.ringSize);
        // A dropped buffer is still stepped over, so the buffers after it are found at the right
        // offset.
        if (!isDroppedBufferType(buffer.type)) {
            filtered.append(data.data() + offset, static_cast<uint32_t>(size));
            ++kept;
        }
        offset += size;
    }

    core::byte_order::writeUInt32(kept, filtered.data(), offsetof(NlogImageHeader, bufferCount));
    // For example, the header plus one kept buffer with a 10-word ring is 52 + 20 + 40 = 112
    // bytes, so the size word becomes 92.
    core::byte_order::writeUInt32(filtered.size() - NLOG_IMAGE_SIZE_BIAS, filtered.data(),
                                  offsetof(NlogImageHeader, imageSize));
    data = filtered;
    return true;
}

std::unique_ptr<core::xml::XmlObject> NlogInterface::getXml()
{
    auto object = std::make_unique<core::xml::XmlObject>();
    // An empty nlog gives an empty object, with no name, key or data.
    if (nlogData.size() != 0) {
        (*object)["name"] = "Nlog";
        (*object)["key"] = "Nlog";
        object->properties.push_back(core::XmlConverter::payloadToXml(nlogData));
    }
    return object;
}

core::Status NlogInterface::canRunThrough(NlogInterface* reader)
{
    // A null reader, as when no protocol matched, gives command-set-not-supported; either way the
    // status is recorded on this object.
    core::Status result = core::statuses::commandSetNotSupported();
    if (reader) {
        result = reader->canRun();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

} // namespace nlog
} // namespace features
} // namespace sxv
