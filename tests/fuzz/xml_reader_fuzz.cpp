// The XML reader over any text, as a job request would bring it: the tree it reads, the
// attributes read out of it, the search for a number its type cannot hold, and the tree
// written out again, which must read back as the same text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/XmlConverter.h"
#include "core/xml/XmlElement.h"

using sxv::core::XmlConverter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<sxv::core::xml::XmlElement> element = XmlConverter::toXml(text);
    if (!element)
        return 0;

    (void)XmlConverter::toAttributeList(*element);
    if (const auto* list = dynamic_cast<const sxv::core::xml::XmlList*>(element.get())) {
        (void)XmlConverter::toAttributeLists(*list);
    }
    (void)element->findElements("List", "name", "Devices", 4);
    (void)XmlConverter::findNumberOutOfRange(*element);

    std::string written;
    element->serializeTo(written);
    const std::unique_ptr<sxv::core::xml::XmlElement> again = XmlConverter::toXml(written);
    if (!again)
        std::abort();
    std::string rewritten;
    again->serializeTo(rewritten);
    if (rewritten != written)
        std::abort();
    return 0;
}
