#pragma once

// The base of the nlog readers: the device, the nlog read so far and the
// buffer-type filter every reader applies before handing the nlog on.

#include <memory>

#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace nlog {

class NlogInterface : public Feature {
public:
    explicit NlogInterface(const std::shared_ptr<core::Device>& device);
    ~NlogInterface() override;

    virtual core::Status canRun() = 0;
    virtual core::Status readNlog() = 0;
    // Filters one nlog image in place: buffers of the dropped types go, the
    // header's buffer count and size are rewritten, nothing after the last
    // buffer is kept. False, with the data unchanged, when the image header
    // is not 52 bytes long. A buffer that would run past the end of the data
    // ends the walk: the image keeps the whole buffers before it.
    virtual bool filterNlog(core::Payload& data);

    core::Payload& getNlogData() { return nlogData; }
    // Replaces the nlog by a copy of `data`.
    void setNlogData(const core::Payload& data);

    std::unique_ptr<core::xml::XmlObject> getXml();

protected:
    // The checks of a front that hands the work to a reader for the drive:
    // the reader's own, "command set not supported" without one; logged and
    // kept as this front's status.
    core::Status canRunThrough(NlogInterface* reader);

    std::shared_ptr<core::Device> device;
    core::Payload nlogData;
};

} // namespace nlog
} // namespace features
} // namespace sxv
