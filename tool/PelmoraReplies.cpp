// Running a job request and turning the job's reply into printable results.
#include <memory>
#include <string>

#include "core/AttributeList.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "interfaces/cli/cliframework/ErrorResult.h"
#include "tool/PelmoraFeature.h"

namespace plm {

using namespace cli::framework;
namespace strings = sxv::core::strings;
namespace tags = sxv::core::xml::tags;
namespace categories = sxv::core::xml::categories;
using sxv::core::Status;
using sxv::core::xml::XmlObject;
using sxv::core::xml::XmlProperty;

namespace {

// The three property names a job status object is read by; readStatusFields matches them exactly,
// while convertXmlObject compares them through strings::equals.
const std::string STATUS_CATEGORY_NAME = "Category";
const std::string STATUS_CODE_NAME = "Code";
const std::string STATUS_MESSAGE_NAME = "Message";
// The key under which a status object's message is shown in the result tree.
const std::string STATUS_PROPERTY = "Status";

// The parsed 64-bit value is cast to 32 bits, not clamped.
int32_t toInt32(const std::string& text)
{
    return static_cast<int32_t>(strings::parseInt64(text));
}

// Each backslash is doubled, so a name a\b becomes a\\b before it is used as a result key or text.
std::string doubleBackslashes(std::string text)
{
    strings::replaceAll(text, "\\", "\\\\");
    return text;
}

struct StatusFields {
    std::string category;
    std::string code;
    std::string message;
};

// A property with any other name is ignored, a later duplicate overwrites an earlier one, and a
// field that is absent stays empty.
StatusFields readStatusFields(const XmlObject& status)
{
    StatusFields fields;
    for (const auto& property : status.properties) {
        const std::string name = property->getAttribute(tags::Name);
        if (name == STATUS_CATEGORY_NAME)
            fields.category = property->getAttribute(tags::Value);
        else if (name == STATUS_CODE_NAME)
            fields.code = property->getAttribute(tags::Value);
        else if (name == STATUS_MESSAGE_NAME)
            fields.message = property->getAttribute(tags::Value);
    }
    return fields;
}

} // namespace

ErrorResult* PelmoraFeature::sendAndReceive(const XmlObject& request, std::unique_ptr<XmlObject>& reply)
{
    // sendRequest fills in the job's id, and the reply is then fetched from the mailbox under that
    // id.
    sxv::interfaces::sxvi::JobId id = 0;
    interface->sendRequest(request, id);
    return receiveReply(id, reply);
}

ErrorResult* PelmoraFeature::receiveReply(sxv::interfaces::sxvi::JobId id, std::unique_ptr<XmlObject>& reply)
{
    // A nonzero mailbox status means no reply was taken. The same Status object then carries the
    // job's own status out of checkReplyStatus.
    Status status = interface->getMail(id, reply);
    if (status.getCode() != 0) {
        return new ErrorResult(error_codes::INTERFACE_FAILURE,
                               "SXV Interface failure receiving XML Response. SXV Interface error code = " +
                                   strings::toString(status.getCode()),
                               "");
    }
    return checkReplyStatus(reply.get(), status);
}

ErrorResult* PelmoraFeature::checkReplyStatus(const XmlObject* reply, Status& status)
{
    // A reply without a job status cannot tell whether the job worked, so it
    // is not taken for success; with several, the first failing one decides.
    if (reply == nullptr) {
        return new ErrorResult(error_codes::JOB_FAILURE, "The job reply holds no status.", "");
    }
    const auto found = reply->findElements(XmlObject::_type, tags::Category, categories::Status, 2);
    if (found.empty()) {
        return new ErrorResult(error_codes::JOB_FAILURE, "The job reply holds no status.", "");
    }

    // With statuses coded 0, 5, 0, the first is taken, then 5 replaces it and the loop stops, so 5
    // decides. With 0, 0 the first decides and the reply counts as a success. An element that is
    // not an XmlObject is skipped and does not count as the first.
    StatusFields decisive;
    bool first = true;
    for (const auto& element : found) {
        const XmlObject* object = dynamic_cast<const XmlObject*>(element.get());
        if (object == nullptr)
            continue;
        const StatusFields fields = readStatusFields(*object);
        const bool failing = strings::parseInt64(fields.code) != 0;
        if (first || failing)
            decisive = fields;
        first = false;
        if (failing)
            break;
    }

    // status is filled on success too, so the caller always sees the deciding category, code and
    // message.
    status.setCategory(toInt32(decisive.category));
    status.setCode(toInt32(decisive.code));
    status.setMessage(decisive.message);
    if (strings::parseInt64(decisive.code) == 0)
        return nullptr;

    std::string message = decisive.message;
    // Without a message, the raw fields are shown instead, e.g. "Category = 3 Code = 12".
    if (message.empty())
        message = "Category = " + decisive.category + " Code = " + decisive.code;
    // errorCodeOf turns a refused drive into NO_PERMISSION and any other failing status into
    // JOB_FAILURE.
    return new ErrorResult(errorCodeOf(status), message, "");
}

ObjectResult* PelmoraFeature::buildResult(const XmlObject* reply)
{
    // Only direct children are searched, and only the first one in the Output category is
    // converted.
    if (reply != nullptr) {
        for (const auto& child : reply->objects) {
            if (strings::equals(child->getAttribute(tags::Category), categories::Output, true))
                return convertXmlObject(*child);
        }
    }
    return new ObjectResult();
}

ObjectResult* PelmoraFeature::convertXmlObject(const XmlObject& object)
{
    // The result holds the object's own description/value pair, then its properties, then each
    // child object as a nested entry.
    ObjectResult* result = new ObjectResult();
    const std::string value = object.getAttribute(tags::Value);
    const std::string description = object.getAttribute(tags::Description);
    // In a status object only Message and a nonzero Code are used. Category and a zero code add no
    // entry.
    const bool isStatus = strings::equals(object.getAttribute(tags::Category), categories::Status, true);

    if (!description.empty())
        result->insert(description, value);

    // The first failing code met, in the object's own status fields or in a
    // child object, stays the result's code: a failing drive is never hidden
    // behind one that follows it and reads well.
    const auto keepFirstFailure = [result](int32_t code) {
        if (result->getErrorCode() == 0)
            result->setErrorCode(code);
    };

    for (const auto& property : object.properties) {
        const std::string propertyDescription = property->getAttribute(tags::Description);
        // A property named "Temp" with the description "Celsius" is keyed "Temp - Celsius". Status
        // matching compares this composed name, so a status property with a description matches
        // neither Message nor Code.
        std::string propertyName = doubleBackslashes(property->getAttribute(tags::Name));
        const std::string propertyValue = property->getAttribute(tags::Value);
        if (!propertyDescription.empty())
            propertyName += " - " + propertyDescription;

        if (!isStatus) {
            result->insert(propertyName, propertyValue);
        } else if (strings::equals(propertyName, STATUS_MESSAGE_NAME, true)) {
            result->insert(STATUS_PROPERTY, propertyValue);
        } else if (strings::equals(propertyName, STATUS_CODE_NAME, true) &&
                   !strings::equals(propertyValue, "0", true)) {
            // A drive the system refused fails the run as a lack of rights, whatever the
            // error number; other codes are the failing feature's own.
            const StatusFields fields = readStatusFields(object);
            const Status status(toInt32(fields.category), toInt32(propertyValue), fields.message);
            if (sxv::core::isAccessRefused(status))
                keepFirstFailure(error_codes::NO_PERMISSION);
            else
                keepFirstFailure(strings::isDigits(propertyValue) ? toInt32(propertyValue) : error_codes::JOB_FAILURE);
        }
    }

    for (const auto& child : object.objects) {
        const std::string category = child->getAttribute(tags::Category);
        // An attribute list becomes a flat list keyed by the child's Key attribute. Each attribute
        // is shown under its display name with its text and description. Such a child adds no
        // error code.
        if (strings::equals(category, categories::AttributeList, true)) {
            ObjectResult* list = new ObjectResult();
            const sxv::core::AttributeList attributes = sxv::core::XmlConverter::toAttributeList(*child);
            for (const auto& entry : attributes) {
                const sxv::core::Attribute& attribute = entry.second;
                std::string text = doubleBackslashes(attribute.toString());
                if (!attribute.getDescription().empty())
                    text += " " + attribute.getDescription();
                list->insert(attribute.getDisplayName(), text);
            }
            result->insert(child->getAttribute(tags::Key), list);
        } else {
            ObjectResult* nested = convertXmlObject(*child);
            // A nested failure moves upward, so a failing drive deep in the tree sets the top
            // result's code.
            keepFirstFailure(nested->getErrorCode());
            std::string childName = child->getAttribute(tags::Name);
            const std::string key = child->getAttribute(tags::Key);
            // A child named "Drive" with Key "2" is inserted as "Drive 2".
            if (!key.empty())
                childName += " " + key;
            result->insert(childName, nested);
        }
    }
    return result;
}

} // namespace plm
