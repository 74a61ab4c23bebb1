// Firmware modules and image sources: the stand-in modules (one library per behaviour) are
// copied into module directories of the test's own and loaded through the real loader.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/Process.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/firmware_update/FirmwareUpdate.h"
#include "features/firmware_update/Properties.h"
#include "tests/features/firmware_update/FirmwareFakes.h"
#include "tests/features/firmware_update/ModuleDirectory.h"
#include "tests/support/NumberWidths.h"

using namespace fwtest;
namespace fw = sxv::features::firmware_update;
namespace fs = sxv::features::statuses;
namespace cp = sxv::core::properties;
using sxv::core::Attribute;
using sxv::core::AttributeList;

namespace {

struct Module {
    const char* library;
    const char* name; // name in the directory: fixes the listing order
};

// The update's options searching `directories` (joined by "~").
AttributeList searching(const std::string& directories)
{
    // Each test gives only directories of its own here, because
    // ProgramFolderHasNoModulesInTheTestBuild makes sure the program folder adds none.
    AttributeList options;
    options.set(Attribute(fw::properties::AdditionalModuleDirs(), directories));
    return options;
}

std::vector<uint32_t> sizes(const std::vector<Payload>& images)
{
    std::vector<uint32_t> result;
    for (const Payload& p : images)
        result.push_back(p.size());
    return result;
}

// Gives at most count bytes as text, and an empty string for an image with no data pointer.
std::string firstBytes(const Payload& image, std::size_t count)
{
    return image.data()
               ? std::string(reinterpret_cast<const char*>(image.data()), std::min<std::size_t>(count, image.size()))
               : std::string();
}

// In the cases below, 64 is the status of a drive that counts as current, 65 means a chosen module
// offers an update, and 71 means no module was found or loaded.
int32_t mappingStatus(fw::FirmwareUpdate& update)
{
    return update.getMappingAttributes()->getInt32(fw::properties::Status());
}

// The drive carries serial SN0001 from makeDrive; the OEM attribute is set only when a name is
// given, and only the OEM cases give one.
std::shared_ptr<sxv::core::Device> nvmeDrive(const std::string& oem = "")
{
    auto device = makeNvmeDrive(std::make_shared<Drive>());
    if (!oem.empty())
        device->setAttribute(Attribute(cp::OEM(), oem));
    return device;
}

} // namespace

TEST(FirmwareModules, ProgramFolderHasNoModulesInTheTestBuild)
{
    struct stat info;
    // lstat must fail here: a FirmwareModules folder beside the executable would join every case's
    // search and change the expected statuses.
    ASSERT_NE(0, ::lstat((sxv::core::process::getExecutableDirectory() + "FirmwareModules").c_str(), &info))
        << "the cases below assume only their own module directories";
}

TEST(FirmwareModules, TheChosenModuleDecidesMappingAndImages)
{
    struct Case {
        const char* name;
        std::vector<Module> modules;
        std::string oem;
        std::string audience; // option "TargetModuleAudience"
        int32_t status;
        std::vector<uint32_t> images;
        std::string firstImage; // first bytes of the first image
    };
    const Case cases[] = {
        {"no module", {}, "", "", 71, {}, ""},
        {"one valid module", {{FWMOD_VALID, "a.so"}}, "", "", 65, {10, 3000}, "ssss"},
        {"newer date wins, listed second",
         {{FWMOD_OLDER, "a.so"}, {FWMOD_VALID, "b.so"}},
         "",
         "",
         65,
         {10, 3000},
         "ssss"},
        {"newer date wins, listed first",
         {{FWMOD_VALID, "a.so"}, {FWMOD_OLDER, "b.so"}},
         "",
         "",
         65,
         {10, 3000},
         "ssss"},
        {"equal dates: first listed",
         {{FWMOD_VALID, "a.so"}, {FWMOD_SAME_DATE, "b.so"}},
         "",
         "",
         65,
         {10, 3000},
         "ssss"},
        {"equal dates: first listed, swapped",
         {{FWMOD_SAME_DATE, "a.so"}, {FWMOD_VALID, "b.so"}},
         "",
         "",
         65,
         {600},
         "seco"},
        // From the first module found on, the mapping says "current" unless a module is chosen.
        {"other module type only", {{FWMOD_TYPE1, "a.so"}}, "", "", 64, {}, ""},
        {"other module type is passed over", {{FWMOD_TYPE1, "a.so"}, {FWMOD_OLDER, "b.so"}}, "", "", 65, {600}, "olde"},
        {"no module type", {{FWMOD_NO_TYPE, "a.so"}}, "", "", 64, {}, ""},
        {"no date: never chosen", {{FWMOD_NO_DATE, "a.so"}}, "", "", 64, {}, ""},
        {"audience compared exactly", {{FWMOD_AUDIENCE_ABC, "a.so"}}, "", "abc", 64, {}, ""},
        {"audience matches", {{FWMOD_AUDIENCE_ABC, "a.so"}}, "", "ABC", 65, {}, ""},
        {"no audience asked: considered", {{FWMOD_AUDIENCE_ABC, "a.so"}}, "", "", 65, {}, ""},
        {"OEM module seen later but older",
         {{FWMOD_OEM_OTHER, "a.so"}, {FWMOD_OEM_XYZ, "b.so"}},
         "Xyz",
         "",
         65,
         {600},
         "othe"},
        {"OEM module first: later others not considered",
         {{FWMOD_OEM_XYZ, "a.so"}, {FWMOD_OEM_OTHER, "b.so"}},
         "Xyz",
         "",
         65,
         {600},
         "xyzx"},
        {"current firmware", {{FWMOD_CURRENT, "a.so"}}, "", "", 64, {}, ""},
        {"an update beats a newer current answer",
         {{FWMOD_CURRENT, "a.so"}, {FWMOD_OLDER, "b.so"}},
         "",
         "",
         65,
         {600},
         "olde"},
        {"refusal", {{FWMOD_REFUSAL, "a.so"}}, "", "", 66, {}, ""},
        {"other tool", {{FWMOD_OTHER_TOOL, "a.so"}}, "", "", 158, {}, ""},
        // A module that could not map the drive is never chosen, however new.
        {"failed mapping alone", {{FWMOD_MAPPING_FAILS, "a.so"}}, "", "", 64, {}, ""},
        {"failed mapping beside a valid one",
         {{FWMOD_MAPPING_FAILS, "a.so"}, {FWMOD_OLDER, "b.so"}},
         "",
         "",
         65,
         {600},
         "olde"},
        {"failed mapping beside a current one",
         {{FWMOD_MAPPING_FAILS, "a.so"}, {FWMOD_CURRENT, "b.so"}},
         "",
         "",
         64,
         {},
         ""},
        {"no mapping export", {{FWMOD_NO_MAPPING_EXPORT, "a.so"}}, "", "", 71, {}, ""},
        {"mapping asks twice", {{FWMOD_TOO_SMALL, "a.so"}, {FWMOD_OLDER, "b.so"}}, "", "", 65, {600}, "olde"},
        {"mapping asks for 2 GB", {{FWMOD_ASKS_HUGE, "a.so"}, {FWMOD_OLDER, "b.so"}}, "", "", 65, {600}, "olde"},
        {"mapping asks for 5000 bytes once", {{FWMOD_ASKS_5000, "a.so"}}, "", "", 65, {600}, "aske"},
        {"no binary export: empty image", {{FWMOD_NO_BINARY, "a.so"}}, "", "", 65, {0}, ""},
        {"images of every kind", {{FWMOD_IMAGES, "a.so"}}, "", "", 65, {10, 0, 0, 0, 3000}, "ssss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh directory that is removed with its copies at the end of the
        // iteration, so no module carries over between cases.
        ModuleDirectory directory;
        for (const Module& m : c.modules)
            directory.add(m.library, m.name);
        AttributeList options = searching(directory.path);
        // The audience option is set only when a case names one; the case with none shows that a
        // module with an audience is still considered.
        if (!c.audience.empty())
            options.set(Attribute(fw::properties::TargetModuleAudience(), c.audience));
        // The checks below only read what this update found for the drive and options.
        fw::FirmwareUpdate update(nvmeDrive(c.oem), options);
        EXPECT_EQ(c.status, mappingStatus(update));
        EXPECT_EQ(c.images, sizes(update.getFirmwareImages()));
        // firstImage is empty wherever no image or only a 0-byte image is expected, and at(0)
        // would throw when there is no image.
        if (!c.firstImage.empty()) {
            EXPECT_EQ(c.firstImage, firstBytes(update.getFirmwareImages().at(0), 4));
        }
    }
}

TEST(FirmwareModules, MappingCallsGetTheDriveAndAnAskedForBuffer)
{
    ModuleDirectory directory;
    // The copy's path is kept so that its controls can be looked up in the same loaded copy.
    const std::string copy = directory.add(FWMOD_ASKS_5000, "a.so");
    auto device = nvmeDrive();
    fw::FirmwareUpdate update(device, searching(directory.path));
    ASSERT_EQ(65, mappingStatus(update));

    // moduleControl first tries RTLD_NOLOAD, so it reaches the copy already loaded, whose counters
    // the update's calls raised.
    auto calls = moduleControl<int (*)()>(copy, "fake_module_mapping_calls");
    auto capacity = moduleControl<size_t (*)()>(copy, "fake_module_last_mapping_capacity");
    auto input = moduleControl<const char* (*)()>(copy, "fake_module_last_mapping_input");
    ASSERT_TRUE(calls && capacity && input);
    // The first call gets return code 37 and the asked-for size 5000; the second call is given
    // exactly 5000 bytes and succeeds.
    EXPECT_EQ(2, calls());
    EXPECT_EQ(5000u, capacity());
    const std::string description = input();
    // The drive description passed as input starts with the XML declaration and carries the serial
    // that makeDrive set.
    EXPECT_EQ(0u, description.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_NE(std::string::npos, description.find("value=\"SN0001\""));

    // What a module asks for is granted once, and only within the limit.
    struct Case {
        const char* library;
        int calls;
    };
    // FWMOD_TOO_SMALL asks again on its second call and is not called a third time.
    // FWMOD_ASKS_HUGE asks for a size past the limit and is not called again. In both cases the
    // module stays unchosen.
    const Case cases[] = {{FWMOD_TOO_SMALL, 2}, {FWMOD_ASKS_HUGE, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        ModuleDirectory other;
        const std::string module = other.add(c.library, "a.so");
        fw::FirmwareUpdate asking(nvmeDrive(), searching(other.path));
        // Found but not chosen: the drive counts as current.
        EXPECT_EQ(64, mappingStatus(asking));
        auto count = moduleControl<int (*)()>(module, "fake_module_mapping_calls");
        ASSERT_TRUE(count);
        EXPECT_EQ(c.calls, count());
    }
}

// A module whose answer holds a number the type it is declared or read at cannot hold, or a
// text that is not one whole number, is kept out like one that fails the trust checks (no
// module found: 71); the same answer at the type's limit is read whole.
TEST(FirmwareModules, ANumberItsTypeCannotHoldKeepsTheModuleOut)
{
    using AddProperty = void (*)(const char*, const char*, const char*);
    struct Added {
        const char* control; // which answer gets the property
        const char* name;
        const char* type;
        std::string value;
    };
    // The mapping status and image sizes of the valid module (date 30) with the property
    // added, listed before the older valid module (date 20) when `beside` is set.
    const auto mappingWith = [](const Added& added, bool beside, std::vector<uint32_t>& images) {
        ModuleDirectory directory;
        const std::string copy = directory.add(FWMOD_VALID, "a.so");
        if (beside)
            directory.add(FWMOD_OLDER, "b.so");
        // Loading the copy here before the update runs lets the control add the property to the
        // instance whose answers the update then reads.
        const auto add = moduleControl<AddProperty>(copy, added.control);
        EXPECT_TRUE(add);
        if (add)
            add(added.name, added.type, added.value.c_str());
        fw::FirmwareUpdate update(nvmeDrive(), searching(directory.path));
        images = sizes(update.getFirmwareImages());
        return mappingStatus(update);
    };
    // These are the names of the two exported controls; each one appends a property to the
    // configuration answer or the mapping answer.
    const char* const CONFIGURATION = "fake_module_add_configuration_property";
    const char* const MAPPING = "fake_module_add_mapping_property";

    // For each width, w.read is a value the type holds, and the module is still chosen with images
    // 10 and 3000. w.refused does not fit, and in either answer it keeps the module out, leaving
    // 71 and no images.
    for (const sxv::test::NumberWidth& w : sxv::test::NUMBER_WIDTHS) {
        SCOPED_TRACE(std::string(w.type) + " " + w.read + " / " + w.refused);
        std::vector<uint32_t> images;
        EXPECT_EQ(65, mappingWith({CONFIGURATION, "Probe", w.type, w.read}, false, images));
        EXPECT_EQ((std::vector<uint32_t>{10, 3000}), images);
        EXPECT_EQ(71, mappingWith({CONFIGURATION, "Probe", w.type, w.refused}, false, images));
        EXPECT_TRUE(images.empty());
        EXPECT_EQ(71, mappingWith({MAPPING, "Probe", w.type, w.refused}, false, images));
        EXPECT_TRUE(images.empty());
    }

    struct Case {
        const char* name;
        Added added;
        bool beside;
        int32_t status;
        std::vector<uint32_t> images;
    };
    // Module type 255 fits in uint8 but is not the wanted type, so the module is found and not
    // chosen: 64. The mapping status 18446744073709551681 is 2^64 + 65, past uint64. With beside
    // set, the refused valid module leaves FWMOD_OLDER chosen, giving {600}. Date 4294967295 is
    // 2^32 - 1, newer than 20, so the valid module still wins.
    const Case cases[] = {
        // 256 used to read as module type 0; 255 is read whole, and is another type.
        {"module type 256", {CONFIGURATION, "ModuleType", "uint8", "256"}, false, 71, {}},
        {"module type 255", {CONFIGURATION, "ModuleType", "uint8", "255"}, false, 64, {}},
        {"mapping status past 64 bits", {MAPPING, "Status", "uint64", "18446744073709551681"}, false, 71, {}},
        {"the module beside it is chosen", {CONFIGURATION, "ModuleType", "uint8", "256"}, true, 65, {600}},
        {"a mapping's number beside it", {MAPPING, "Date", "uint64", "18446744073709551616"}, true, 65, {600}},
        // Declared wider than the type the module is read at: 256 is no uint8 module type
        // (it read as type 0), 4294967297 no 32-bit date (it read as 1). At the limits of
        // the types read at, the same declarations are read whole.
        {"module type 256 declared uint16", {CONFIGURATION, "ModuleType", "uint16", "256"}, false, 71, {}},
        {"module type 0 declared uint16", {CONFIGURATION, "ModuleType", "uint16", "0"}, false, 65, {10, 3000}},
        {"date 4294967297 declared uint64", {CONFIGURATION, "Date", "uint64", "4294967297"}, false, 71, {}},
        {"date 4294967295 declared uint64", {CONFIGURATION, "Date", "uint64", "4294967295"}, true, 65, {10, 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> images;
        // mappingWith fills images by reference and returns the mapping status.
        EXPECT_EQ(c.status, mappingWith(c.added, c.beside, images));
        EXPECT_EQ(c.images, images);
    }
}

TEST(FirmwareModules, OnlyModulesAndDirectoriesOfTrustedOwnersLoad)
{
    struct Case {
        const char* name;
        std::function<std::string(ModuleDirectory&)> setUp; // gives the directory list
        int32_t status;
    };
    // The case for another owner runs only as root, because giving a file to another user needs
    // that privilege.
    const bool root = ::geteuid() == 0;
    // Each case's setUp returns the directory list to search. Only the plain module, the entries
    // beside a module and the second of two directories may end with 65; the rest must end with
    // 71.
    const Case cases[] = {
        {"plain module",
         [](ModuleDirectory& d) {
             d.add(FWMOD_VALID, "a.so");
             return d.path;
         },
         65},
        {"link to a module",
         [](ModuleDirectory& d) {
             // The link's target is a module the rule would load by itself.
             static ModuleDirectory elsewhere;
             // elsewhere is static, so real.so still exists when the update reaches the link; a
             // link in the module directory is refused even though its target would load on its
             // own.
             const std::string real = elsewhere.add(FWMOD_VALID, "real.so");
             ::symlink(real.c_str(), (d.path + "/a.so").c_str());
             return d.path;
         },
         71},
        {"module writable by group",
         [](ModuleDirectory& d) {
             // Mode 0775 makes the module group-writable, and 0757 below makes it writable by
             // others; both are refused.
             d.add(FWMOD_VALID, "a.so", 0775);
             return d.path;
         },
         71},
        {"module writable by others",
         [](ModuleDirectory& d) {
             d.add(FWMOD_VALID, "a.so", 0757);
             return d.path;
         },
         71},
        {"directory writable by group",
         [](ModuleDirectory& d) {
             d.add(FWMOD_VALID, "a.so");
             ::chmod(d.path.c_str(), 0775);
             return d.path;
         },
         71},
        {"directory through a link",
         [](ModuleDirectory& d) {
             d.add(FWMOD_VALID, "a.so");
             // The link sits beside the directory rather than inside it, so removing the directory
             // leaves it; the loop unlinks it after each case.
             const std::string link = d.path + ".link";
             ::symlink(d.path.c_str(), link.c_str());
             return link;
         },
         71},
        {"relative directory",
         [](ModuleDirectory& d) {
             d.add(FWMOD_VALID, "a.so");
             // The path has no leading slash, so it is a relative directory name, and the search
             // refuses it.
             return std::string("tmp/") + boost::filesystem::path(d.path).filename().string();
         },
         71},
        {"a text file and a folder beside a module",
         [](ModuleDirectory& d) {
             // The text file and the folder are listed before a.so by name; 65 shows that neither
             // stops the search from reaching and choosing a module.
             std::ofstream(d.path + "/0notes.txt") << "not a library";
             ::chmod((d.path + "/0notes.txt").c_str(), 0644);
             ::mkdir((d.path + "/1folder").c_str(), 0755);
             d.add(FWMOD_OLDER, "1folder/inner.so");
             d.add(FWMOD_VALID, "a.so");
             return d.path;
         },
         65},
        {"second of two directories",
         [](ModuleDirectory& d) {
             d.add(FWMOD_VALID, "a.so");
             // The first directory does not exist, and the search goes on to the second.
             return std::string("/nonexistent-fw-dir~") + d.path;
         },
         65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleDirectory directory;
        // The directory string may name the directory, a link to it or a relative form of it,
        // depending on the case.
        const std::string directories = c.setUp(directory);
        fw::FirmwareUpdate update(nvmeDrive(), searching(directories));
        EXPECT_EQ(c.status, mappingStatus(update));
        ::unlink((directory.path + ".link").c_str());
    }
    if (root) {
        SCOPED_TRACE("module of another user");
        ModuleDirectory directory;
        const std::string copy = directory.add(FWMOD_VALID, "a.so");
        // The module is given to a non-root owner and refused; it is then handed back to root and
        // the directory is given away instead, which is refused as well.
        ASSERT_EQ(0, ::chown(copy.c_str(), 4321, 4321));
        fw::FirmwareUpdate update(nvmeDrive(), searching(directory.path));
        EXPECT_EQ(71, mappingStatus(update));
        ASSERT_EQ(0, ::chown(copy.c_str(), 0, 0));
        ASSERT_EQ(0, ::chown(directory.path.c_str(), 4321, 4321));
        fw::FirmwareUpdate inForeignDirectory(nvmeDrive(), searching(directory.path));
        EXPECT_EQ(71, mappingStatus(inForeignDirectory));
    }
}

TEST(FirmwareModules, UpdateStatusIsCurrentUnlessTheMappingSaysMore)
{
    struct Case {
        const char* name;
        const char* module; // null: none
        bool firmwareFile;
        sxv::core::Status expected;
    };
    // With no module and no firmware file, the status is noFirmwareModule. Naming a firmware file,
    // even a missing one, makes it firmwareIsCurrent. Only the valid module and the refusing
    // module move the status off firmwareIsCurrent; a mapping that points to another tool still
    // leaves it current.
    const Case cases[] = {
        {"no module", nullptr, false, fs::noFirmwareModule()},
        {"no module, a firmware file named", nullptr, true, fs::firmwareIsCurrent()},
        {"no applicable module", FWMOD_TYPE1, false, fs::firmwareIsCurrent()},
        {"a failed mapping", FWMOD_MAPPING_FAILS, false, fs::firmwareIsCurrent()},
        {"current", FWMOD_CURRENT, false, fs::firmwareIsCurrent()},
        {"update available", FWMOD_VALID, false, fs::firmwareUpdateAvailable()},
        {"unsupported firmware", FWMOD_REFUSAL, false, fs::unsupportedFirmware()},
        {"other tool", FWMOD_OTHER_TOOL, false, fs::firmwareIsCurrent()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleDirectory directory;
        if (c.module)
            directory.add(c.module, "a.so");
        AttributeList options = searching(directory.path);
        if (c.firmwareFile)
            options.set(Attribute(fw::properties::FirmwareFile(), std::string("/nonexistent.bin")));
        fw::FirmwareUpdate update(nvmeDrive(), options);
        const sxv::core::Status status = update.getUpdateStatus();
        EXPECT_EQ(c.expected, status);
        // Status equality ignores the text, so the message is compared on its own.
        EXPECT_EQ(c.expected.getMessage(), status.getMessage());
    }
}

TEST(FirmwareImageSources, PayloadRecordsAreWalkedUntilOneIsCutShort)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> value;
        std::vector<uint32_t> images;
    };
    // Each record is a 4-byte little-endian length followed by that many bytes, so 5,0,0,0 reads
    // as 5. In "stray bytes" the 2-byte record is kept, and the walk stops at 1,0 because it is
    // shorter than a length field. A length reaching past the end, including 0xFFFFFFFF, adds
    // nothing.
    const Case cases[] = {
        {"two records", {5, 0, 0, 0, 1, 2, 3, 4, 5, 3, 0, 0, 0, 6, 7, 8}, {5, 3}},
        {"length past the end", {10, 0, 0, 0, 1, 2, 3, 4}, {}},
        {"stray bytes after a record", {2, 0, 0, 0, 9, 9, 1, 0}, {2}},
        {"record of length 0", {0, 0, 0, 0}, {0}},
        {"empty value", {}, {}},
        {"huge length field", {0xFF, 0xFF, 0xFF, 0xFF, 1}, {}},
    };
    ModuleDirectory directory;
    directory.add(FWMOD_VALID, "a.so");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttributeList options = searching(directory.path);
        options.set(Attribute(fw::properties::FirmwareBinaryPayloads(),
                              Payload(c.value.data(), static_cast<uint32_t>(c.value.size()))));
        // A firmware file is named too, yet the images come from the payloads alone.
        options.set(Attribute(fw::properties::FirmwareFile(), std::string("/nonexistent.bin")));
        fw::FirmwareUpdate update(nvmeDrive(), options);
        EXPECT_EQ(c.images, sizes(update.getFirmwareImages()));
        // The payloads are the one source: no module was asked.
        EXPECT_EQ(71, mappingStatus(update));
    }
    // With no module directory at all, the payloads still give two images, and their bytes arrive
    // in order.
    AttributeList options;
    const uint8_t two[] = {5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 3, 0, 0, 0, 'x', 'y', 'z'};
    options.set(Attribute(fw::properties::FirmwareBinaryPayloads(), Payload(two, sizeof two)));
    fw::FirmwareUpdate update(nvmeDrive(), options);
    ASSERT_EQ(2u, update.getFirmwareImages().size());
    EXPECT_EQ("abcde", firstBytes(update.getFirmwareImages()[0], 5));
    EXPECT_EQ("xyz", firstBytes(update.getFirmwareImages()[1], 3));
}

TEST(FirmwareImageSources, FirmwareFileIsTheOneSourceWhenNamed)
{
    ModuleDirectory directory;
    directory.add(FWMOD_VALID, "a.so");
    const std::string file = directory.path + "/image.bin";
    const std::string empty = directory.path + "/empty.bin";
    // IMAGE-BYTES is 11 bytes long. The empty file gives one 0-byte image, while the missing file
    // gives none.
    std::ofstream(file, std::ios::binary) << "IMAGE-BYTES";
    std::ofstream(empty, std::ios::binary);
    struct Case {
        const char* name;
        std::string path;
        std::vector<uint32_t> images;
    };
    const Case cases[] = {
        {"missing file", directory.path + "/missing.bin", {}},
        {"file", file, {11}},
        {"empty file", empty, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttributeList options = searching(directory.path);
        // A named file is the only source, even though a valid module sits in the searched
        // directory.
        options.set(Attribute(fw::properties::FirmwareFile(), c.path));
        fw::FirmwareUpdate update(nvmeDrive(), options);
        EXPECT_EQ(c.images, sizes(update.getFirmwareImages()));
        EXPECT_EQ(71, mappingStatus(update)); // no module was loaded
    }
}
