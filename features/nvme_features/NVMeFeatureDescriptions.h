#pragma once

// Every NVMe feature identifier the kit knows, as data: how its Get is built,
// which drives it runs on, the fields of completion dword 0 it decodes (bits,
// width, meaning) and the one property it may be set from with the range the
// value must lie in. NVMeFeature walks these rows; an identifier is added by
// adding a row, not code.

#include <cstddef>
#include <cstdint>

#include "core/Attribute.h"
#include "core/Status.h"

namespace sxv {
namespace features {
namespace nvme_features {

// How one field of dword 0 becomes a property value.
enum class Decode : uint8_t {
    Raw,        // the whole dword, stored as 4 bytes
    Bits,       // bits high:low, stored as a 4-byte unsigned value
    Flag,       // bit `low`, stored as a boolean
    Kelvin,     // bits high:low minus 273, a 4-byte signed value (degrees Celsius)
    DwordIsOne, // true only when the whole dword equals 1
};

// Facts of the device a field may depend on.
enum Gate : uint8_t {
    ALWAYS = 0x00,
    NVME_1_2 = 0x01,
    NVME_1_3 = 0x02,
};

struct Field {
    core::Attribute (*property)();
    Decode decode;
    uint8_t high;
    uint8_t low;
    uint8_t require; // every Gate bit that must hold
};

// What a Get of the identifier yields.
enum class Reading : uint8_t {
    Nothing,      // adds nothing, successfully (write-only identifiers)
    Dword0Fields, // the rows' fields, from completion dword 0
    NativeMaxLba, // 8 bytes of data (or the first 8 of the completion), see NVMeFeature
    NotSupported, // always 10/34
};

// The drive conditions beyond the common ones, each tried where the
// identifier's own order puts it.
enum class Check : uint8_t {
    None,
    ProductIsNalzur,      // before the common checks: 10/3 for any other product
    TavloNVMe,            // after them: 10/3 unless "TavloNVMe"
    CrcResetProducts,     // after them: 10/3 outside the products that clear the count
    NoWriteCacheOnKalpik, // after them: 10/48 on a product containing "Kalpik"
};

// How an accepted request value becomes "DWORD11".
enum class Encode : uint8_t {
    None,       // the identifier cannot be set: 10/34
    Kelvin,     // degrees Celsius + 273 (over-temperature threshold, composite sensor)
    BusAddress, // address << 1, masked to bits 8:1
    OnOff,      // 1 or 0
    TrueOnly,   // only true is sent, dword 11 stays as built; false is 10/36
};

struct Setter {
    core::Attribute (*property)(); // key and type the request must carry
    Encode encode;
    int64_t low; // the whole request value must lie in [low, high]
    int64_t high;
    core::Status (*outOfRange)(); // the status of a value outside it
};

enum class NamespaceRule : uint8_t {
    FromDevice, // the device's "NamespaceId"
    Zero,
};

struct FeatureDescription {
    uint8_t id;
    NamespaceRule namespaceRule;
    uint32_t dword11;       // as built
    uint32_t transferBytes; // data a Get reads
    Check check;
    Reading reading;
    const Field* fields;
    std::size_t fieldCount;
    Setter setter;
};

// The row of an identifier with a class of its own; null for any other.
const FeatureDescription* findDescription(uint8_t featureId);

// All rows, for whoever walks them (the tests, the job's key table).
const FeatureDescription* descriptions(std::size_t& count);

} // namespace nvme_features
} // namespace features
} // namespace sxv
