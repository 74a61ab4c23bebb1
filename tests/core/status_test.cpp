/*
 * Checks Status as a value of category, code and message, and the catalogue of named core statuses
 * built on it. Equality, inequality and succeeded() are checked to use category and code but not
 * the message, while toString prints all three on labelled lines. set() keeps or replaces the
 * message depending on how many arguments it gets. isAccessRefused is checked to need both the
 * system category and EACCES or EPERM. For the catalogue, the tests check which codes it holds,
 * that each factory and its table row agree, and that lookup leaves its output alone when a code
 * is absent.
 */
#include "core/Status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <utility>

using sxv::core::Status;
namespace statuses = sxv::core::statuses;

TEST(StatusTest, DefaultIsCoreSuccessAndPrintsThreeLinesWithoutTrailingNewline)
{
    Status status;
    EXPECT_EQ(0, status.getCategory());
    EXPECT_EQ(0, status.getCode());
    EXPECT_EQ("Completed successfully.", status.getMessage());
    // The three labelled lines are joined by single newlines, with none after the message.
    EXPECT_EQ("Category: 0\nCode: 0\nMessage: Completed successfully.", status.toString());
}

TEST(StatusTest, TextFormKeepsMinusSignOfNegativeCode)
{
    Status status(1, -1, "open failed");
    // The code is printed as a signed decimal, so -1 from a failed call reads "-1" in the text.
    EXPECT_EQ("Category: 1\nCode: -1\nMessage: open failed", status.toString());
}

TEST(StatusTest, ConstructorTakesCategoryThenCode)
{
    // Category and code get different values so that a swap of the two arguments would show:
    // hasCategory(33) would then be true.
    Status status(10, 33, "x");
    EXPECT_EQ(10, status.getCategory());
    EXPECT_EQ(33, status.getCode());
    EXPECT_TRUE(status.hasCategory(10));
    EXPECT_FALSE(status.hasCategory(33));
}

TEST(StatusTest, EqualityComparesCodeAndCategoryButNotMessage)
{
    struct Case {
        Status status;
        bool equalsSuccess;
    };
    // Each row changes one thing from success. The first changes only the message and still counts
    // as equal; the others change the category (10, 11) or the code (1).
    const Case cases[] = {
        {Status(0, 0, "something else entirely"), true},
        {Status(10, 0, "Completed successfully."), false},
        {Status(11, 0, "Completed successfully."), false},
        {Status(0, 1, "Completed successfully."), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.toString());
        // == and != must always give opposite answers for the same pair.
        EXPECT_EQ(c.equalsSuccess, c.status == statuses::completedSuccessfully());
        EXPECT_EQ(!c.equalsSuccess, c.status != statuses::completedSuccessfully());
        // Because succeeded() must match the comparison, category 10 with code 0 is not a success
        // even though its code is 0.
        EXPECT_EQ(c.equalsSuccess, c.status.succeeded()) << "the member and the comparison answer alike";
    }
}

TEST(StatusTest, ShortSetKeepsMessageLongSetReplacesAll)
{
    Status status(0, 0, "kept");
    // The two-argument set() leaves the old message in place, so "kept" stays beside category 6
    // and code 77. Only the three-argument form replaces all three fields.
    status.set(6, 77);
    EXPECT_EQ(6, status.getCategory());
    EXPECT_EQ(77, status.getCode());
    EXPECT_EQ("kept", status.getMessage());

    status.set(9, 2, "replaced");
    EXPECT_EQ(9, status.getCategory());
    EXPECT_EQ(2, status.getCode());
    EXPECT_EQ("replaced", status.getMessage());
}

// Only the system's EACCES and EPERM are a refusal: the same numbers in another category
// (a feature's code 13, a SCSI driver status 1) are not, nor are other system errors.
TEST(StatusTest, AccessRefusalIsTheSystemsEaccesOrEperm)
{
    const std::pair<Status, bool> cases[] = {
        {Status(Status::CATEGORY_SYSTEM, EACCES, ""), true},   {Status(Status::CATEGORY_SYSTEM, EPERM, ""), true},
        {Status(Status::CATEGORY_SYSTEM, ENODEV, ""), false},  {Status(Status::CATEGORY_SYSTEM, 0, ""), false},
        {Status(Status::CATEGORY_FEATURE, EACCES, ""), false}, {Status(Status::CATEGORY_SCSI_DRIVER, EPERM, ""), false},
        {Status(Status::CATEGORY_CORE, EPERM, ""), false},     {sxv::core::accessRefused("/dev/sg1", EPERM), true},
    };
    // Every row is checked with the status's own text as the failure note, so a failing row can be
    // identified.
    for (const auto& c : cases)
        EXPECT_EQ(c.second, sxv::core::isAccessRefused(c.first)) << c.first.toString();

    // accessRefused builds a system-category status with the given errno and a message naming the
    // path.
    const Status refusal = sxv::core::accessRefused("/dev/sg1", EACCES);
    // Equality ignores the message, so an empty message here still matches the built refusal.
    EXPECT_EQ(Status(Status::CATEGORY_SYSTEM, EACCES, ""), refusal);
    // The message is checked on its own line because the comparison above never looks at it.
    EXPECT_EQ("Permission denied: the system refused access to /dev/sg1.", refusal.getMessage());
}

TEST(StatusCatalogueTest, HoldsCodesZeroToFiftyFiveExceptFiftyOneAndFiftyTwo)
{
    std::size_t count = 0;
    // catalogue returns the first row and writes the row count through its argument.
    const statuses::CatalogueEntry* rows = statuses::catalogue(count);
    std::set<int> codes;
    for (std::size_t i = 0; i < count; ++i) {
        // std::set::insert reports false in .second when the code is already present, which flags
        // a duplicate row.
        EXPECT_TRUE(codes.insert(rows[i].code).second) << "duplicate code " << rows[i].code;
        std::string message = rows[i].message;
        // ASSERT stops this test before back() could be called on an empty message.
        ASSERT_FALSE(message.empty());
        EXPECT_EQ('.', message.back()) << rows[i].name;
    }
    // The expected set is 0 to 55 minus 51 and 52, which makes 54 codes.
    std::set<int> expected;
    for (int code = 0; code <= 55; ++code) {
        if (code != 51 && code != 52) {
            expected.insert(code);
        }
    }
    EXPECT_EQ(expected, codes);

    // The starting code 3 acts as a marker: a lookup that wrote into the status even on failure
    // would change it. Codes 51 and 52 are the gaps, and 56 is one past the end.
    Status untouched(3, 3, "untouched");
    EXPECT_FALSE(statuses::lookup(51, untouched));
    EXPECT_FALSE(statuses::lookup(52, untouched));
    EXPECT_FALSE(statuses::lookup(56, untouched));
    EXPECT_EQ(3, untouched.getCode());
}

TEST(StatusCatalogueTest, EachFactoryReturnsItsOwnCodeInCategoryZero)
{
    struct Case {
        Status (*factory)();
        int code;
    };
    // This table skips 51 and 52, matching the gaps in the catalogue.
    const Case cases[] = {
        {statuses::completedSuccessfully, 0},
        {statuses::notRun, 1},
        {statuses::deviceHasPartitions, 2},
        {statuses::deviceHasNoPartitions, 3},
        {statuses::invalidDeviceIndex, 4},
        {statuses::invalidDeviceSerial, 5},
        {statuses::invalidDevicePartition, 6},
        {statuses::invalidDeviceId, 7},
        {statuses::invalidDevicePath, 8},
        {statuses::partitionCheckFailed, 9},
        {statuses::ataCommandProblem, 10},
        {statuses::scsiCommandProblem, 11},
        {statuses::asyncCommandPending, 12},
        {statuses::commandHistoryEmpty, 13},
        {statuses::outOfBounds, 14},
        {statuses::noAtaReturnDescriptor, 15},
        {statuses::ataReturnDescriptorShort, 16},
        {statuses::noSenseData, 17},
        {statuses::noScsiProtocolResult, 18},
        {statuses::onlySmartCommands, 19},
        {statuses::onlyScsiCommands, 20},
        {statuses::onlyAtaCommands, 21},
        {statuses::onlyBlockCommands, 22},
        {statuses::invalidSasAddress, 23},
        {statuses::onlyNvmeCommands, 24},
        {statuses::nvmeCommandProblem, 25},
        {statuses::blockCommandQueued, 26},
        {statuses::ataScsiConversionFailed, 27},
        {statuses::dllFunctionLoadFailed, 28},
        {statuses::cdbTooLarge, 29},
        {statuses::onlyMmioCommands, 30},
        {statuses::onlyTcpCommands, 31},
        {statuses::onlyTgiCommands, 32},
        {statuses::onlyFmiCommands, 33},
        {statuses::nvmeCompletionEntryShort, 34},
        {statuses::commandSetNotSupported, 35},
        {statuses::invalidArguments, 36},
        {statuses::bufferTooSmall, 37},
        {statuses::commandNotSupportedByPath, 38},
        {statuses::systemRescanFailed, 39},
        {statuses::invalidAttributeValueType, 40},
        {statuses::ideModeFirmwareUpdate, 41},
        {statuses::aerCommandQueued, 42},
        {statuses::onlyGenericIoctlCommands, 43},
        {statuses::unsupportedIdentifyCns, 44},
        {statuses::unsupportedQueryPropertyCommand, 45},
        {statuses::notSupportedByInboxNvmeDriver, 46},
        {statuses::notSupportedBySpecReturnPath, 47},
        {statuses::noDriverProtocolResult, 48},
        {statuses::ioDataShort, 49},
        {statuses::adminCommandNotSent, 50},
        {statuses::noConnectionToClose, 53},
        {statuses::fmiCommandProblem, 54},
        {statuses::onlyOpenChannelCommands, 55},
    };
    for (const auto& c : cases) {
        Status status = c.factory();
        SCOPED_TRACE(status.toString());
        EXPECT_EQ(0, status.getCategory());
        EXPECT_EQ(c.code, status.getCode());
        // fromTable starts as the default status, and lookup overwrites it only when the code
        // exists.
        Status fromTable;
        ASSERT_TRUE(statuses::lookup(c.code, fromTable));
        // If a factory's text is edited without its table row, or the other way round, this check
        // fails.
        EXPECT_EQ(fromTable.getMessage(), status.getMessage());
    }
}

TEST(StatusCatalogueTest, MessagesAreExactIncludingTheirInconsistencies)
{
    struct Case {
        Status status;
        const char* message;
    };
    // The texts are pinned word for word, including their mixed "command path" and "CommandPath"
    // and their "Command" and "command" capitals, so any rewording shows up here.
    const Case cases[] = {
        {statuses::commandSetNotSupported(), "Device does not support this command set."},
        {statuses::outOfBounds(), "Request is out of bounds."},
        {statuses::invalidAttributeValueType(), "Invalid value type provided for the attribute."},
        {statuses::onlyGenericIoctlCommands(),
         "Unsupported Command. Only Generic IOCTL commands are supported by this command path."},
        {statuses::onlyNvmeCommands(), "Unsupported command. Only NVMe commands are supported by this CommandPath."},
        {statuses::onlyOpenChannelCommands(),
         "Unsupported command. Only Open-Channel SSD commands are supported by this CommandPath."},
        {statuses::commandHistoryEmpty(), "Device's command history is empty."},
        {statuses::ideModeFirmwareUpdate(),
         "Your system is in IDE Mode making it incompatible with Windows-based firmware updates. Please use the "
         "Tavlo SSD Brannel Tool in DOS to complete the firmware update."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.message, c.status.getMessage());
    }
}
