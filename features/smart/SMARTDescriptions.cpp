// What each SMART attribute id means, on the maker's drives in general and on
// the drives built for particular OEMs.

#include <cstring>

#include "core/Properties.h"
#include "features/product_identifiers/ProductNames.h"
#include "features/smart/SMARTAttribute.h"

namespace sxv {
namespace features {
namespace smart {
namespace descriptions {

namespace {

namespace oems = ::sxv::features::product_identifiers::tavlo_ssd::oems;

// Base rows are keyed by two-digit uppercase hex text in ascending order. getDescription compares
// ids as exact strings, so "0a" or "A" never matches "0A" and yields "Unknown", as do unlisted ids
// such as "B2" or "B9". Several ids are listed only so that a conditional row can replace their
// "Unknown" or "Vendor Specific" text.
const BaseRow BASE_ROWS[] = {
    {"01", "Vendor Specific"},
    {"02", "Throughput Performance"},
    {"03", "Spin Up Time"},
    {"04", "Start/Stop Count"},
    {"05", "Vendor Specific"},
    {"06", "Read Channel Margin"},
    {"07", "Seek Error Rate"},
    {"08", "Seek Time Performance"},
    {"09", "Power-On Hours Count"},
    {"0A", "Spin Retry Count"},
    {"0B", "Recalibration Retries"},
    {"0C", "Power Cycle Count"},
    {"0D", "Vendor Specific"},
    {"0E", "Unknown"},
    {"0F", "Unknown"},
    {"10", "Unknown"},
    {"11", "Unknown"},
    {"A9", "Vendor Specific"},
    {"AA", "Available Reserved Space"},
    {"AB", "Program Fail Count"},
    {"AC", "Erase Fail Count"},
    {"AD", "Vendor Specific"},
    {"AE", "Unexpected Power Loss Count"},
    {"AF", "Power Loss Protection Failure"},
    {"B0", "Unknown"},
    {"B1", "Wear Range Delta"},
    {"B3", "Vendor Specific"},
    {"B4", "Vendor Specific"},
    {"B5", "Vendor Specific"},
    {"B6", "Vendor Specific"},
    {"B7", "SATA Downshift Count"},
    {"B8", "End-to-End Error Detection Count"},
    {"BB", "Uncorrectable Error Count"},
    {"BC", "Vendor Specific"},
    {"BE", "Temperature"},
    {"BF", "Shock Sense Count"},
    {"C0", "Unsafe Shutdown Count"},
    {"C1", "Load/Unload Cycle"},
    {"C2", "Temperature - Device Internal"},
    {"C3", "Vendor Specific"},
    {"C4", "Vendor Specific"},
    {"C5", "Pending Sector Count"},
    {"C6", "Vendor Specific"},
    {"C7", "CRC Error Count"},
    {"C8", "Write Error Rate"},
    {"C9", "Vendor Specific"},
    {"CA", "Data Address Mark Errors"},
    {"CB", "Run Out Cancel"},
    {"CC", "Soft ECC Correction"},
    {"CD", "Thermal Asperity Rate (TAR)"},
    {"CE", "Flying Height"},
    {"CF", "Spin High Current"},
    {"D0", "Spin Buzz"},
    {"D1", "Offline Seek Performance"},
    {"DC", "Disk Shift"},
    {"DD", "G-Sense Error Rate"},
    {"DE", "Loaded Hours"},
    {"DF", "Load/Unload Retry Count"},
    {"E0", "Load Friction"},
    {"E1", "Host Writes"},
    {"E2", "Timed Workload - Media Wear"},
    {"E3", "Timed Workload - Host Read/Write Ratio"},
    {"E4", "Timed Workload Timer"},
    {"E5", "Erase Count"},
    {"E6", "GMR Head Amplitude"},
    {"E7", "Vendor Specific"},
    {"E8", "Available Reserved Space"},
    {"E9", "Media Wearout Indicator"},
    {"EA", "Thermal Throttle Status"},
    {"EB", "Vendor Specific"},
    {"ED", "Vendor Specific"},
    {"F0", "Vendor Specific"},
    {"F1", "Total LBAs Written"},
    {"F2", "Total LBAs Read"},
    {"F3", "Vendor Specific"},
    {"F4", "Vendor Specific"},
    {"F5", "Vendor Specific"},
    {"F6", "Vendor Specific"},
    {"F7", "Vendor Specific"},
    {"F8", "Vendor Specific"},
    {"F9", "Total NAND Writes"},
    {"FA", "Read Error Retry Rate"},
    {"FC", "Vendor Specific"},
};

using C = Condition;

// For a given id, rows are tried in table order and the first whose condition holds wins. For
// example, "F5" on a third-generation SATA drive of OEM Bulkal gives "Percent Drive Life
// Remaining", while on a maker NVMe drive it gives "Host Bytes Written". Every row whose condition
// is not MakerNvme needs a non-null oem, because holds dereferences it. Rows for one id stay
// adjacent to keep the grouping conditionalRows promises.
const ConditionalRow CONDITIONAL_ROWS[] = {
    {"01", C::Gen3SataOem, &oems::Bulkal, "Raw Read Error Rate"},
    {"01", C::Gen3SataOem, &oems::Dolzuk, "Raw Read Error Count"},
    {"05", C::Gen3SataOem, &oems::Dolzuk, "Reallocated Flash Block Count"},
    {"05", C::MakerNvmeOem, &oems::Rutzer, "Re-allocated Sector Count"},
    {"0D", C::Gen3SataOem, &oems::Bulkal, "ECC Rate"},
    {"0D", C::MakerNvmeOem, &oems::Rutzer, "ECC Rate"},
    {"0E", C::Gen3SataOem, &oems::Dolzuk, "Device Capacity"},
    {"0F", C::Gen3SataOem, &oems::Dolzuk, "User Capacity"},
    {"10", C::Gen3SataOem, &oems::Dolzuk, "Spare Blocks Available"},
    {"11", C::Gen3SataOem, &oems::Dolzuk, "Remaining Spare Blocks"},
    {"AC", C::Gen3SataOem, &oems::Dolzuk, "Total Block Erase Failure"},
    {"AD", C::Gen3SataOem, &oems::Dolzuk, "Per Block Max Erase Count"},
    {"AD", C::MakerNvme, nullptr, "Wear Leveling Count"},
    {"AE", C::MakerNvmeNotOem, &oems::Rutzer, "Vendor Specific"},
    {"AF", C::Gen3SataOem, &oems::Dolzuk, "Average Erase Count"},
    {"B0", C::Gen3SataOem, &oems::Dolzuk, "Power Loss Protection Error"},
    {"B3", C::Gen3SataOem, &oems::Bulkal, "Used reserved block count (total)"},
    {"B4", C::Gen3SataOem, &oems::Bulkal, "Unused Reserved block count (total)"},
    {"B5", C::Gen3SataOem, &oems::Bulkal, "Program fail count (total)"},
    {"B5", C::Gen3SataOem, &oems::Dolzuk, "Total Block Program Failure"},
    {"B6", C::Gen3SataOem, &oems::Bulkal, "Erase fail count (total)"},
    {"C2", C::Gen3SataOem, &oems::Bulkal, "Drive Temperature"},
    {"C3", C::Gen3SataOem, &oems::Bulkal, "Uncorrectable Error Count"},
    {"C6", C::Gen3SataOem, &oems::Bulkal, "Offline Scan Uncorrectable LBA Count"},
    {"C6", C::Gen3SataOem, &oems::Dolzuk, "Offline Uncorrectable Error Count"},
    {"C9", C::Gen3SataOem, &oems::Bulkal, "Volatile Memory Backup Source Failure"},
    {"CA", C::Gen3SataOem, &oems::Bulkal, "Exception Mode Status (Read-only mode)"},
    {"CA", C::Gen3SataOem, &oems::Dolzuk, "Percentage of Drive Life Used"},
    {"E9", C::Gen3SataOem, &oems::Bulkal, "Number of write count"},
    {"EA", C::Gen3SataOem, &oems::Dolzuk, "Total Host Bytes Read"},
    {"EB", C::Gen3SataOem, &oems::Dolzuk, "Total Host Bytes/Sectors Written"},
    {"F0", C::MakerNvme, nullptr, "Retry Buffer Overflow Count"},
    {"F1", C::Gen3SataOem, &oems::Dolzuk, "Total Nand Bytes/Sectors Written"},
    {"F3", C::MakerNvme, nullptr, "PLI Lock Loss Count"},
    {"F4", C::MakerNvme, nullptr, "NAND Bytes Written"},
    {"F5", C::Gen3SataOem, &oems::Bulkal, "Percent Drive Life Remaining"},
    {"F5", C::MakerNvme, nullptr, "Host Bytes Written"},
    {"F6", C::MakerNvme, nullptr, "System Area Life Remaining"},
    {"F7", C::MakerNvmeOem, &oems::Rutzer, "Media Error Count"},
    {"F8", C::MakerNvmeOem, &oems::Rutzer, "NAND Bytes Read"},
};

// The identity is read once per lookup, and its three fields are all that any condition tests.
struct Identity {
    bool gen3Sata;
    bool makerNvme;
    std::string oem;
};

// The row's oem pointer is dereferenced for every condition except MakerNvme. OEM names are
// compared as exact strings.
bool holds(const ConditionalRow& row, const Identity& drive)
{
    switch (row.condition) {
    case C::Gen3SataOem: return drive.gen3Sata && drive.oem == *row.oem;
    case C::MakerNvmeOem: return drive.makerNvme && drive.oem == *row.oem;
    case C::MakerNvme: return drive.makerNvme;
    case C::MakerNvmeNotOem: return drive.makerNvme && drive.oem != *row.oem;
    }
    // Reached only for a condition value outside the four enumerators. The switch has no default,
    // so a compiler can warn when a new enumerator lacks a case.
    return false;
}

} // namespace

// The count comes from the array's size, and the returned pointer refers to a static array that
// lives for the whole program.
const BaseRow* baseRows(std::size_t& count)
{
    count = sizeof(BASE_ROWS) / sizeof(BASE_ROWS[0]);
    return BASE_ROWS;
}

const ConditionalRow* conditionalRows(std::size_t& count)
{
    count = sizeof(CONDITIONAL_ROWS) / sizeof(CONDITIONAL_ROWS[0]);
    return CONDITIONAL_ROWS;
}

} // namespace descriptions

// An id missing from BASE_ROWS returns "Unknown" without consulting the conditional rows, so a
// conditional row for such an id would never be used. For example, "AE" on a maker NVMe drive of
// OEM Rutzer fails its only row (which requires another OEM) and gets "Unexpected Power Loss
// Count". The same id on another OEM's NVMe drive gets "Vendor Specific".
std::string SMARTAttribute::getDescription(const core::AttributeList& deviceProperties, const std::string& id)
{
    using namespace descriptions;
    const Identity drive{deviceProperties.getBool(core::properties::TavloGen3SATA()),
                         deviceProperties.getBool(core::properties::TavloNVMe()),
                         deviceProperties.getString(core::properties::OEM())};

    for (const BaseRow& base : BASE_ROWS) {
        if (id != base.id) {
            continue;
        }
        for (const ConditionalRow& row : CONDITIONAL_ROWS) {
            if (id == row.id && holds(row, drive)) {
                return row.description;
            }
        }
        return base.description;
    }
    return "Unknown";
}

} // namespace smart
} // namespace features
} // namespace sxv
