#include "features/smart/SMARTInterface.h"

#include "core/Logging.h"
#include "features/FeatureConstants.h"
#include "features/smart/Properties.h"

namespace sxv {
namespace features {
namespace smart {

SMARTInterface::SMARTInterface(const std::shared_ptr<core::Device>& device)
    : Feature(), device(device), smartData()
{
}

SMARTInterface::~SMARTInterface() = default;

void SMARTInterface::setIncludeNVMeSmartHealthLog(bool include)
{
    properties.set(core::Attribute(properties::IncludeNVMeSmartHealthLog(), include));
}

std::unique_ptr<SMARTAttribute> SMARTInterface::getSmartAttribute(const std::string& id)
{
    SXV_LOG_SCOPE();
    SMARTAttributeList records = getSmartAttributes();
    for (const auto& record : records) {
        if (record->getText(columns::ID()) == id) {
            return std::make_unique<SMARTAttribute>(*record);
        }
    }
    return nullptr;
}

SMARTAttributeList SMARTInterface::getFilteredSmartAttributes(const core::AttributeList& filter)
{
    SXV_LOG_SCOPE();
    SMARTAttributeList records = getSmartAttributes();
    if (filter.empty()) {
        return records;
    }
    for (auto& record : records) {
        std::vector<core::Attribute> unwanted;
        for (const auto& entry : record->properties) {
            if (!filter.has(entry.second.getKey())) {
                unwanted.push_back(entry.second);
            }
        }
        for (const core::Attribute& attribute : unwanted) {
            record->removeProperty(attribute);
        }
        for (const auto& entry : filter) {
            const core::Attribute& wanted = entry.second;
            if (!record->hasProperty(wanted)) {
                core::Attribute templ(wanted.getKey(), wanted.getDisplayName(), core::attribute_types::String());
                record->setProperty(templ, PROPERTY_NOT_FOUND);
            }
        }
    }
    return records;
}

} // namespace smart
} // namespace features
} // namespace sxv
