// Job replies turned into results: the reply's status check, the conversion
// of the output tree, and the exit status a result's error code gives.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/XmlConverter.h"
#include "interfaces/cli/cliframework/ObjectResult.h"
#include "tests/tool/ToolFakes.h"
#include "tool/ExitStatus.h"
#include "tool/PelmoraFeature.h"

namespace {

using cli::framework::ErrorResult;
using cli::framework::ObjectResult;
using plm::PelmoraFeature;
using tooltest::makeProperty;
using tooltest::makeStatus;
using tooltest::Status;
using tooltest::XmlObject;

// Builds a bare object for a reply tree. An empty key adds no "key" entry at all. With name
// "Drive" and key "SER1", the converted child's root reads "Drive SER1", as
// FailureDeepInTheTreeReachesTheTop checks.
std::unique_ptr<XmlObject> makeObject(const std::string& name, const std::string& key = "")
{
    auto object = std::make_unique<XmlObject>();
    (*object)["name"] = name;
    if (!key.empty())
        (*object)["key"] = key;
    return object;
}

// Gives a named object one child status of category "10" with the given code and an empty message.
// The conversion tests rely on that child's code being carried up into the parent's error code.
std::unique_ptr<XmlObject> objectWithStatus(const std::string& name, const std::string& code)
{
    auto object = makeObject(name);
    object->objects.push_back(makeStatus("10", code, ""));
    return object;
}

// The properties of a result as "name=value" texts, in order.
std::vector<std::string> propertyTexts(const ObjectResult& result)
{
    // Reads the properties in the result's own order. Each value is the property's outputText(),
    // so any escaping it applies shows in the text, as the doubled backslashes in the expectations
    // below.
    std::vector<std::string> texts;
    for (auto it = result.propertiesBegin(); it != result.propertiesEnd(); ++it)
        texts.push_back(it->first + "=" + it->second->outputText());
    return texts;
}

// Dereferences the iterator at the index directly, so callers must pass an index below the number
// of child objects.
const ObjectResult& child(const ObjectResult& result, size_t index)
{
    return **(result.objectsBegin() + index);
}

// ------------------------------------------------------------ reply status

TEST(ReplyStatus, PassingStatusNextToOutputIsSuccess)
{
    XmlObject reply;
    reply.objects.push_back(makeStatus("0", "0", "Completed successfully."));
    reply.objects.push_back(makeObject("output"));
    // Starts from a status whose code and message differ from the reply's. The checks below then
    // prove that checkReplyStatus overwrote both.
    Status status(1, 1, "unset");
    std::unique_ptr<ErrorResult> error(PelmoraFeature::checkReplyStatus(&reply, status));
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(status.getMessage(), "Completed successfully.");
}

TEST(ReplyStatus, FailingStatusGivesCodeTwoWithItsMessage)
{
    // Both cases give error code 2 whatever the status code is, while the status out-parameter
    // still takes category 10 and code 5. With an empty message the text falls back to "Category =
    // 10 Code = 5".
    const struct {
        std::string message;
        std::string expected;
    } cases[] = {{"", "Error: Category = 10 Code = 5"}, {"Media error", "Error: Media error"}};
    for (const auto& c : cases) {
        XmlObject reply;
        reply.objects.push_back(makeStatus("10", "5", c.message));
        Status status;
        std::unique_ptr<ErrorResult> error(PelmoraFeature::checkReplyStatus(&reply, status));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getErrorCode(), 2);
        EXPECT_EQ(error->outputText(), c.expected);
        EXPECT_EQ(status.getCategory(), 10);
        EXPECT_EQ(status.getCode(), 5);
    }
}

TEST(ReplyStatus, TheReplyItselfMayBeTheStatus)
{
    // An unregistered job is answered by a bare status object.
    auto reply = makeStatus("11", "4", "Job not found");
    Status status;
    // Passes the status object itself as the reply, not a parent holding one. It is still read as
    // a failing status, with its own message.
    std::unique_ptr<ErrorResult> error(PelmoraFeature::checkReplyStatus(reply.get(), status));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->outputText(), "Error: Job not found");
}

TEST(ReplyStatus, ReplyWithoutStatusIsNotTakenForSuccess)
{
    XmlObject reply;
    reply.objects.push_back(makeObject("output"));
    // A status below the reply's direct children is the output's business.
    reply.objects.back()->objects.push_back(makeStatus("0", "0", ""));
    Status status;
    // The only status sits below the "output" child. Since only the reply's direct children count,
    // no passing status is found and the result is a failure with code 2.
    std::unique_ptr<ErrorResult> error(PelmoraFeature::checkReplyStatus(&reply, status));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getErrorCode(), 2);

    // A null reply also gives error code 2 instead of success.
    std::unique_ptr<ErrorResult> missing(PelmoraFeature::checkReplyStatus(nullptr, status));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getErrorCode(), 2);
}

TEST(ReplyStatus, FirstFailingStatusAmongSeveralDecides)
{
    const struct {
        const char* first;
        const char* second;
        const char* expected; // "" for success
    } cases[] = {
        {"0", "0", ""},
        {"0", "7", "Error: second"},
        {"6", "7", "Error: first"},
    };
    // Traced: "0","0" passes. "0","7" skips the passing first status and reports "second". "6","7"
    // stops at the first failure, so its message "first" wins over the later one.
    for (const auto& c : cases) {
        XmlObject reply;
        reply.objects.push_back(makeStatus("10", c.first, "first"));
        reply.objects.push_back(makeStatus("10", c.second, "second"));
        Status status;
        std::unique_ptr<ErrorResult> error(PelmoraFeature::checkReplyStatus(&reply, status));
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(error, nullptr) << c.first << c.second;
        } else {
            ASSERT_NE(error, nullptr) << c.first << c.second;
            EXPECT_EQ(error->outputText(), c.expected);
        }
    }
}

// ------------------------------------------------------------- conversion

TEST(BuildResult, NoOutputGivesAnEmptyResult)
{
    XmlObject reply;
    reply.objects.push_back(makeStatus("0", "0", ""));
    // Both a reply with only a status and a null reply give an empty result, with no properties
    // and no child objects.
    for (const XmlObject* candidate : {static_cast<const XmlObject*>(&reply), static_cast<const XmlObject*>(nullptr)}) {
        std::unique_ptr<ObjectResult> result(PelmoraFeature::buildResult(candidate));
        EXPECT_EQ(result->getCount(), 0);
        EXPECT_EQ(result->objectsBegin(), result->objectsEnd());
        // The root is set as a caller would set it before printing. The printed text then carries
        // "No results" instead of an empty body.
        result->setRoot("Tavlo SSDs");
        EXPECT_NE(result->outputText().find("No results"), std::string::npos);
    }
}

TEST(BuildResult, FirstOutputObjectIsConvertedIgnoringCategoryCase)
{
    XmlObject reply;
    auto other = makeObject("other");
    other->properties.push_back(makeProperty("A", "1"));
    reply.objects.push_back(std::move(other));
    auto output = makeObject("output");
    (*output)["category"] = "OUTPUT";
    output->properties.push_back(makeProperty("B", "2"));
    reply.objects.push_back(std::move(output));
    // The "other" child comes first but is skipped, with its property A. The child whose category
    // is "OUTPUT" is taken although its case differs, so only B=2 appears.
    std::unique_ptr<ObjectResult> result(PelmoraFeature::buildResult(&reply));
    EXPECT_EQ(propertyTexts(*result), std::vector<std::string>{"B=2"});
}

TEST(ConvertXmlObject, PropertyNamesAndDescriptions)
{
    XmlObject object("ignored", "Summary", "all good");
    object.properties.push_back(makeProperty("C:\\path", "v1"));
    object.properties.push_back(makeProperty("Temperature", "40", "Celsius"));
    std::unique_ptr<ObjectResult> result(PelmoraFeature::convertXmlObject(object));
    // The third constructor argument becomes the first property under the second's name. A
    // backslash in a name comes out doubled, and a description joins the name after " - ".
    EXPECT_EQ(propertyTexts(*result),
              (std::vector<std::string>{"Summary=all good", "C:\\\\path=v1", "Temperature - Celsius=40"}));
}

TEST(ConvertXmlObject, NestedStatusFields)
{
    const struct {
        std::string code;
        int32_t errorCode;
    } cases[] = {{"0", 0}, {"12", 12}, {"0x1F", 2}, {"", 2}};
    // Traced: "0" and "12" pass through as 0 and 12 on both parent and child. "0x1F" and "" are
    // not read as plain decimal and give 2. The status child keeps one property, Status=message.
    for (const auto& c : cases) {
        XmlObject object;
        object.objects.push_back(makeStatus("10", c.code, "drive says hi"));
        std::unique_ptr<ObjectResult> result(PelmoraFeature::convertXmlObject(object));
        EXPECT_EQ(result->getErrorCode(), c.errorCode) << c.code;
        const ObjectResult& status = child(*result, 0);
        EXPECT_EQ(status.getErrorCode(), c.errorCode) << c.code;
        EXPECT_EQ(propertyTexts(status), std::vector<std::string>{"Status=drive says hi"}) << c.code;
    }
}

TEST(ConvertXmlObject, StatusFieldWithDescriptionIsNoStatusField)
{
    XmlObject object;
    object.objects.push_back(std::make_unique<XmlObject>());
    XmlObject& status = *object.objects.back();
    status["category"] = "status";
    // A Code property that carries a description is not taken as the status code. The error code
    // stays 0, and the status child ends up with a count of 0.
    status.properties.push_back(makeProperty("Code", "9", "raw"));
    std::unique_ptr<ObjectResult> result(PelmoraFeature::convertXmlObject(object));
    EXPECT_EQ(result->getErrorCode(), 0);
    EXPECT_EQ(child(*result, 0).getCount(), 0);
}

TEST(ConvertXmlObject, FirstFailingChildCodeIsKept)
{
    // Drives are answered one object each: a drive that failed must not be
    // hidden by one listed after it that read well.
    const struct {
        std::vector<std::string> codes;
        int32_t expected;
    } cases[] = {
        {{"3", "0"}, 3},
        {{"0", "4"}, 4},
        {{"3", "4"}, 3},
        {{"0", "0"}, 0},
    };
    // Traced: {"0","4"} gives 4, because a passing first drive does not block a later failure.
    // {"3","4"} gives 3, because the first failure is kept.
    for (const auto& c : cases) {
        XmlObject object;
        for (size_t i = 0; i < c.codes.size(); ++i)
            object.objects.push_back(objectWithStatus("Drive" + std::to_string(i), c.codes[i]));
        std::unique_ptr<ObjectResult> result(PelmoraFeature::convertXmlObject(object));
        EXPECT_EQ(result->getErrorCode(), c.expected) << c.codes[0] << "," << c.codes[1];
    }
}

// The system's refusal of a drive (category 1, EACCES or EPERM) is a lack of rights,
// code 77, in a reply's status and in a drive's status alike; the same numbers in another
// category, and other system errors, keep their own meaning.
TEST(ConvertXmlObject, TheSystemsRefusalOfADriveIsTheCodeOfMissingRights)
{
    const struct {
        const char* category;
        std::string code;
        int32_t driveCode;
        int32_t replyCode;
    } cases[] = {
        {"1", std::to_string(EACCES), 77, 77},
        {"1", std::to_string(EPERM), 77, 77},
        {"1", std::to_string(EIO), EIO, 2},
        {"10", std::to_string(EACCES), EACCES, 2},
    };
    // Traced: category 1 with EACCES or EPERM gives 77 on both paths. Category 1 with EIO keeps
    // EIO on the drive but gives 2 in the reply. Category 10 with EACCES keeps EACCES on the drive
    // and gives 2 in the reply.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category) + "/" + c.code);
        XmlObject object;
        auto drive = makeObject("Drive");
        drive->objects.push_back(makeStatus(c.category, c.code, "Permission denied: /dev/sg0"));
        object.objects.push_back(std::move(drive));
        std::unique_ptr<ObjectResult> result(PelmoraFeature::convertXmlObject(object));
        EXPECT_EQ(result->getErrorCode(), c.driveCode);

        XmlObject reply;
        reply.objects.push_back(makeStatus(c.category, c.code, "Permission denied: /dev/sg0"));
        Status status;
        std::unique_ptr<ErrorResult> error(PelmoraFeature::checkReplyStatus(&reply, status));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getErrorCode(), c.replyCode);
    }
}

TEST(ConvertXmlObject, OwnFailingStatusIsNotClearedByAPassingChild)
{
    XmlObject object;
    object["category"] = "status";
    // The object is itself a status with code 5. Its child drive passes with 0, and the parent's
    // own failure must survive that.
    object.properties.push_back(makeProperty("Code", "5"));
    object.objects.push_back(objectWithStatus("Drive", "0"));
    std::unique_ptr<ObjectResult> result(PelmoraFeature::convertXmlObject(object));
    EXPECT_EQ(result->getErrorCode(), 5);
}

TEST(ConvertXmlObject, FailureDeepInTheTreeReachesTheTop)
{
    XmlObject output;
    auto drive = makeObject("Drive", "SER1");
    // The failing status sits two levels down, under Log under Drive, and its 21 still becomes the
    // top result's error code.
    drive->objects.push_back(objectWithStatus("Log", "21"));
    output.objects.push_back(std::move(drive));
    std::unique_ptr<ObjectResult> result(PelmoraFeature::convertXmlObject(output));
    EXPECT_EQ(result->getErrorCode(), 21);
    EXPECT_EQ(child(*result, 0).getRoot(), "Drive SER1");
}

TEST(ConvertXmlObject, AttributeListBecomesNamedChildWithDisplayNamesAndUnits)
{
    sxv::core::AttributeList attributes;
    sxv::core::Attribute temperature("Temperature", "Drive Temperature", "uint16");
    temperature.setDescription("Celsius");
    attributes.set(sxv::core::Attribute(temperature, static_cast<uint16_t>(40)));
    attributes.set(sxv::core::Attribute(sxv::core::Attribute("DevicePath", "Device Path", "string"),
                                        std::string("\\\\.\\PHYSICALDRIVE1")));
    // The attribute list is turned into an XML object the same way the core converter does it for
    // real output. The key set next becomes the converted child's root.
    auto list = sxv::core::XmlConverter::attributeListToXml(attributes);
    (*list)["key"] = "Model SER1";

    XmlObject object;
    object.objects.push_back(std::move(list));
    std::unique_ptr<ObjectResult> result(PelmoraFeature::convertXmlObject(object));
    ASSERT_EQ(result->objectsEnd() - result->objectsBegin(), 1);
    const ObjectResult& converted = child(*result, 0);
    EXPECT_EQ(converted.getRoot(), "Model SER1");
    // Display names replace the attribute names. A description is appended to the value as a unit,
    // and the path's backslashes come out doubled.
    EXPECT_EQ(propertyTexts(converted),
              (std::vector<std::string>{"Drive Temperature=40 Celsius", "Device Path=\\\\\\\\.\\\\PHYSICALDRIVE1"}));
}

TEST(ConvertXmlObject, ListsAreNotConverted)
{
    XmlObject object;
    object.lists.push_back(std::make_unique<sxv::core::xml::XmlList>());
    // The failing status sits inside a list, not among the child objects. Lists are not walked, so
    // the code stays 0 and no child is made.
    object.lists.back()->children.push_back(objectWithStatus("Hidden", "9"));
    std::unique_ptr<ObjectResult> result(PelmoraFeature::convertXmlObject(object));
    EXPECT_EQ(result->getErrorCode(), 0);
    EXPECT_EQ(result->objectsBegin(), result->objectsEnd());
}

// ------------------------------------------------------------ exit status

TEST(ExitStatus, FailingCodesNeverExitWithZero)
{
    const struct {
        int32_t code;
        int expected;
    } cases[] = {
        {0, 0},
        {1, 1},
        {2, 2},
        {201, 201},
        {255, 255},
        // These would read as 0 or as another code once cut to one byte.
        {256, plm::EXIT_STATUS_OUT_OF_RANGE},
        {512, plm::EXIT_STATUS_OUT_OF_RANGE},
        {-1, plm::EXIT_STATUS_OUT_OF_RANGE},
        {INT32_MIN, plm::EXIT_STATUS_OUT_OF_RANGE},
    };
    // The out-of-range status must differ from 0, or a code such as 256 would still end the run as
    // a success.
    EXPECT_NE(plm::EXIT_STATUS_OUT_OF_RANGE, 0);
    // Values from 0 to 255 pass unchanged. Anything outside that range maps to
    // EXIT_STATUS_OUT_OF_RANGE, since 256 and 512 cut to one byte would read as 0, and -1 as 255.
    for (const auto& c : cases)
        EXPECT_EQ(plm::toExitStatus(c.code), c.expected) << c.code;
}

} // namespace
