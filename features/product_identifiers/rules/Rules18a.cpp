/*
 * Holds the product-identification tables for twelve drive families: Nisgax, KuttoxSE_L95_E,
 * Birbuk, Femmar, Nalzur, Zotrak, Kalpik_X8, Nisgax_Refresh, Zotkel, KalpikRefresh_QLC_16k_IU,
 * Sispik and KuttoxSE_HD. Each family has an accessor in the anonymous namespace that builds its
 * RuleEvaluator once, as a function-local static, and returns a reference to it. The public
 * identify function for a family forwards the attribute list to that evaluator's apply.
 * cataloguedRules18a hands the same evaluators out by name, so the identify path and the catalogue
 * path share one table per family. Every row in this file tests with modelsEqual, and only the
 * Nisgax rows carry a Config ID.
 */
#include "features/product_identifiers/rules/Rules18a.h"

#include "features/product_identifiers/ProductNames.h"

// The product rules of the third group of families, first half: Nisgax, seven small ATA and
// UART families and four NVMe families.
//
// Each rule is its family's table of rows, tried in order: the first row with a test that
// holds is written and the rule ends. Model numbers are compared with the whole upper-cased
// model text, blanks included; part-number prefixes and substrings are compared without regard
// to case. The model numbers, part numbers, serial prefixes, series names and Config IDs are
// the product catalogue's.

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

namespace {

// Series names of the families that have one; the others write GENERIC_MARKETING_TEXT.
const char NISGAX_SERIES[] = "Tavlo SSD NX-540EXT Series";
// Each series constant is passed by pointer into the rows below, so the same text backs every row
// that names the series.
const char KUTTOXSE_L95_E_SERIES[] = "Tavlo SSD KX-L95E Series";
const char BIRBUK_SERIES[] = "Tavlo SSD BB3 Series";
// Nalzur is the only family here with two series names; its row for the two smallest capacities
// writes series A and its other row writes series B.
const char NALZUR_SERIES_A[] = "Tavlo SSD NZ-820DP Series";
const char NALZUR_SERIES_B[] = "Tavlo SSD NZ-830DP Series";
const char ZOTRAK_SERIES[] = "Tavlo SSD ZT5 Series";
const char KALPIK_X8_SERIES[] = "Tavlo SSD KP-780X8 Series";
const char ZOTKEL_SERIES[] = "Tavlo SSD ZK-220EX Series";
const char KUTTOXSE_HD_SERIES[] = "Tavlo SSD KX-HD100 Series";

// Self-encrypting ATA in four OEM editions; every model has a Config ID of its own.
const RuleEvaluator& nisgaxRule()
{
    // As a function-local static, the table is built on the first call to this accessor, whether
    // that call comes from identifyNisgax or from cataloguedRules18a. C++ makes that first
    // construction thread-safe, and later calls return the same object. Every row here matches
    // exactly one model text, and every text differs from the others, so at most one row can hold
    // for a drive and the row order decides nothing. For example, "TAVLO NGX0120S2AA1BP PTX" holds
    // only for the Pitkex row with NXC_2015. It does not hold for the plain "…1BP" row, because
    // the whole text is compared.
    static const RuleEvaluator rule(RuleTable{
        &products::Nisgax,
        &protocols::ATA,
        {
            // row 1
            {modelsEqual({"TAVLO NGX0120S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NG_1100", false},
            // row 2
            {modelsEqual({"TAVLO NGX0240S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NG_1101", false},
            // row 3
            {modelsEqual({"TAVLO NGX0480S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NG_1102", false},
            // row 4
            {modelsEqual({"TAVLO NGX0960S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NG_1103", false},
            // row 5
            {modelsEqual({"TAVLO NGX1920S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NG_1104", false},
            // row 6
            {modelsEqual({"TAVLO NGX3840S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NG_1105", false},
            // row 7
            {modelsEqual({"TAVLO NGX7680S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NG_1106", false},
            // row 8
            {modelsEqual({"TAVLO NGX0256S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NG_1107", false},
            // row 9
            {modelsEqual({"TAVLO NGX0512S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NG_1108", false},
            // row 10
            {modelsEqual({"TAVLO NGX1024S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NG_1109", false},
            // row 11
            {modelsEqual({"TAVLO NGX2048S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NG_1110", false},
            // row 12
            {modelsEqual({"TAVLO NGX4096S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NG_1111", false},
            // row 13
            {modelsEqual({"TAVLO NGX0800S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NXC_2012", false},
            // row 14
            {modelsEqual({"TAVLO NGX1600S2AA1B"}), NISGAX_SERIES, &oems::Generic, "NXC_2013", false},
            // row 15
            {modelsEqual({"TAVLO NGX0120S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2014", false},
            // row 16
            {modelsEqual({"TAVLO NGX0120S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2015", false},
            // row 17
            {modelsEqual({"TAVLO NGX0240S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2016", false},
            // row 18
            {modelsEqual({"TAVLO NGX0240S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2017", false},
            // row 19
            {modelsEqual({"TAVLO NGX0480S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2018", false},
            // row 20
            {modelsEqual({"TAVLO NGX0480S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2019", false},
            // row 21
            {modelsEqual({"TAVLO NGX0960S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2020", false},
            // row 22
            {modelsEqual({"TAVLO NGX0960S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2021", false},
            // row 23
            {modelsEqual({"TAVLO NGX1920S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2022", false},
            // row 24
            {modelsEqual({"TAVLO NGX1920S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2023", false},
            // row 25
            {modelsEqual({"TAVLO NGX3840S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2024", false},
            // row 26
            {modelsEqual({"TAVLO NGX3840S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2025", false},
            // row 27
            {modelsEqual({"TAVLO NGX7680S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2026", false},
            // row 28
            {modelsEqual({"TAVLO NGX7680S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2027", false},
            // row 29
            {modelsEqual({"TAVLO NGX0256S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2028", false},
            // row 30
            {modelsEqual({"TAVLO NGX0256S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2029", false},
            // row 31
            {modelsEqual({"TAVLO NGX0512S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2030", false},
            // row 32
            {modelsEqual({"TAVLO NGX0512S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2031", false},
            // row 33
            {modelsEqual({"TAVLO NGX1024S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2032", false},
            // row 34
            {modelsEqual({"TAVLO NGX1024S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2033", false},
            // row 35
            {modelsEqual({"TAVLO NGX2048S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2034", false},
            // row 36
            {modelsEqual({"TAVLO NGX2048S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2035", false},
            // row 37
            {modelsEqual({"TAVLO NGX4096S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2036", false},
            // row 38
            {modelsEqual({"TAVLO NGX4096S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2037", false},
            // row 39
            {modelsEqual({"TAVLO NGX0800S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2038", false},
            // row 40
            {modelsEqual({"TAVLO NGX0800S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2039", false},
            // row 41
            {modelsEqual({"TAVLO NGX1600S2AA1BP"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2040", false},
            // row 42
            {modelsEqual({"TAVLO NGX1600S2AA1BP PTX"}), NISGAX_SERIES, &oems::Pitkex, "NXC_2041", false},
            // row 43
            {modelsEqual({"TAVLO NGX0120S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2042", false},
            // row 44
            {modelsEqual({"TAVLO NGX0240S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2043", false},
            // row 45
            {modelsEqual({"TAVLO NGX0480S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2044", false},
            // row 46
            {modelsEqual({"TAVLO NGX0960S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2045", false},
            // row 47
            {modelsEqual({"TAVLO NGX1920S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2046", false},
            // row 48
            {modelsEqual({"TAVLO NGX3840S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2047", false},
            // row 49
            {modelsEqual({"TAVLO NGX7680S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2048", false},
            // row 50
            {modelsEqual({"TAVLO NGX0256S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2049", false},
            // row 51
            {modelsEqual({"TAVLO NGX0512S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2050", false},
            // row 52
            {modelsEqual({"TAVLO NGX1024S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2051", false},
            // row 53
            {modelsEqual({"TAVLO NGX2048S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2052", false},
            // row 54
            {modelsEqual({"TAVLO NGX4096S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2053", false},
            // row 55
            {modelsEqual({"TAVLO NGX0800S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2054", false},
            // row 56
            {modelsEqual({"TAVLO NGX1600S2AA1BR"}), NISGAX_SERIES, &oems::Rerdon, "NXC_2055", false},
            // row 57
            {modelsEqual({"TAVLO NGX0120S2AA1B 25IN 120GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2056", false},
            // row 58
            {modelsEqual({"TAVLO NGX0120S2AA1B 25IN 7MM 120GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2057", false},
            // row 59
            {modelsEqual({"TAVLO NGX0240S2AA1B 25IN 240GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2058", false},
            // row 60
            {modelsEqual({"TAVLO NGX0240S2AA1B 25IN 7MM 240GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2059", false},
            // row 61
            {modelsEqual({"TAVLO NGX0480S2AA1B 25IN 480GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2060", false},
            // row 62
            {modelsEqual({"TAVLO NGX0480S2AA1B 25IN 7MM 480GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2061", false},
            // row 63
            {modelsEqual({"TAVLO NGX0960S2AA1B 25IN 960GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2062", false},
            // row 64
            {modelsEqual({"TAVLO NGX0960S2AA1B 25IN 7MM 960GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2063", false},
            // row 65
            {modelsEqual({"TAVLO NGX1920S2AA1B 25IN 1920GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2064", false},
            // row 66
            {modelsEqual({"TAVLO NGX1920S2AA1B 25IN 7MM 1920GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2065", false},
            // row 67
            {modelsEqual({"TAVLO NGX3840S2AA1B 25IN 3840GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2066", false},
            // row 68
            {modelsEqual({"TAVLO NGX3840S2AA1B 25IN 7MM 3840GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2067", false},
            // row 69
            {modelsEqual({"TAVLO NGX7680S2AA1B 25IN 256GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2068", false},
            // row 70
            {modelsEqual({"TAVLO NGX7680S2AA1B 25IN 7MM 256GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2069", false},
            // row 71
            {modelsEqual({"TAVLO NGX0256S2AA1B 25IN 512GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2070", false},
            // row 72
            {modelsEqual({"TAVLO NGX0256S2AA1B 25IN 7MM 512GB"}), NISGAX_SERIES, &oems::Bulkal, "NXC_2071", false},
            // row 73
            {modelsEqual({"TAVLO NGX0512S2AA1B 25IN 128GB"}), NISGAX_SERIES, &oems::Bulkal, "NXBL_3072", false},
            // row 74
            {modelsEqual({"TAVLO NGX0512S2AA1B 25IN 7MM 128GB"}), NISGAX_SERIES, &oems::Bulkal, "NXBL_3073", false},
            // row 75
            {modelsEqual({"TAVLO NGX1024S2AA1B 25IN 800GB"}), NISGAX_SERIES, &oems::Bulkal, "NXBL_3074", false},
            // row 76
            {modelsEqual({"TAVLO NGX1024S2AA1B 25IN 7MM 800GB"}), NISGAX_SERIES, &oems::Bulkal, "NXBL_3075", false},
            // row 77
            {modelsEqual({"TAVLO NGX2048S2AA1B 25IN 400GB"}), NISGAX_SERIES, &oems::Bulkal, "NXBL_3076", false},
            // row 78
            {modelsEqual({"TAVLO NGX2048S2AA1B 25IN 7MM 400GB"}), NISGAX_SERIES, &oems::Bulkal, "NXBL_3077", false},
            // row 79
            {modelsEqual({"TAVLO NGX4096S2AA1B 25IN 200GB"}), NISGAX_SERIES, &oems::Bulkal, "NXBL_3078", false},
            // row 80
            {modelsEqual({"TAVLO NGX4096S2AA1B 25IN 7MM 200GB"}), NISGAX_SERIES, &oems::Bulkal, "NXBL_3079", false},
            // row 81
            {modelsEqual({"TAVLO NGX0800S2AA1B 25IN 600GB"}), NISGAX_SERIES, &oems::Bulkal, "NXBL_3080", false},
            // row 82
            {modelsEqual({"TAVLO NGX0800S2AA1B 25IN 7MM 600GB"}), NISGAX_SERIES, &oems::Bulkal, "NXBL_3081", false},
            // row 83
            {modelsEqual({"TAVLO NGX1600S2AA1B 25IN 300GB"}), NISGAX_SERIES, &oems::Bulkal, "NXBL_3082", false},
            // row 84
            {modelsEqual({"TAVLO NGX1600S2AA1B 25IN 7MM 300GB"}), NISGAX_SERIES, &oems::Bulkal, "NXBL_3083", false},
        }});
    // Returns a reference to the static table rather than a copy, so the address taken in
    // cataloguedRules18a stays valid for the rest of the program.
    return rule;
}

// Third-generation SATA.
const RuleEvaluator& kuttoxSE_L95_ERule()
{
    // A single row lists both capacities, so either model text yields the same series and Generic
    // OEM. The Config ID position holds nullptr, as it does in every family after Nisgax.
    static const RuleEvaluator rule(RuleTable{&products::KuttoxSE_L95_E,
                                              &protocols::ATA,
                                              {
                                                  // row 1
                                                  {modelsEqual({"TAVLO KLE0120S2AA1B2", "TAVLO KLE0240S2AA1B2"}),
                                                   KUTTOXSE_L95_E_SERIES, &oems::Generic, nullptr, false},
                                              }});
    return rule;
}

// ATA in three OEM editions; the OEM editions append their letter.
const RuleEvaluator& birbukRule()
{
    // The three rows differ only in the trailing letter of the model text. Because the comparison
    // is whole-text, "TAVLO BRB0120S2AA1BP" fails row 1 and is caught by the Pitkex row. A text
    // such as "TAVLO BRB0120S2AA1BX" fails all three rows, and nothing is written.
    static const RuleEvaluator rule(RuleTable{&products::Birbuk,
                                              &protocols::ATA,
                                              {
                                                  // row 1
                                                  {modelsEqual({"TAVLO BRB0120S2AA1B", "TAVLO BRB0240S2AA1B"}),
                                                   BIRBUK_SERIES, &oems::Generic, nullptr, false},
                                                  // row 2
                                                  {modelsEqual({"TAVLO BRB0120S2AA1BP", "TAVLO BRB0240S2AA1BP"}),
                                                   BIRBUK_SERIES, &oems::Pitkex, nullptr, false},
                                                  // row 3
                                                  {modelsEqual({"TAVLO BRB0120S2AA1BR", "TAVLO BRB0240S2AA1BR"}),
                                                   BIRBUK_SERIES, &oems::Rerdon, nullptr, false},
                                              }});
    return rule;
}

// Boot modules reached over UART; known by their code names.
const RuleEvaluator& femmarRule()
{
    // This is the only family in this file registered under protocols::UART. The two rows differ
    // in what they pass as OEM: row 1 passes nullptr and row 2 passes Generic. Both write
    // GENERIC_MARKETING_TEXT, since Femmar has no series constant. "TAVLO FEMMAR BOOT MODULE" and
    // "TAVLO FEMMAR OEM BOOT MODULE" are distinct texts, so each reaches only its own row.
    static const RuleEvaluator rule(RuleTable{
        &products::Femmar,
        &protocols::UART,
        {
            // row 1
            {modelsEqual({"TAVLO FEMMAR UART BOOT", "TAVLO FEMMAR UART MODULE", "TAVLO FEMMAR BOOT MODULE",
                          "TAVLO FEMMAR UART BOOT MODULE", "TAVLO FEMMAR INDUSTRIAL", "TAVLO FEMMAR INDUSTRIAL MODULE",
                          "TAVLO FEMMAR EMBEDDED", "TAVLO FEMMAR EMBEDDED MODULE", "TAVLO FEMMAR EMBEDDED BOOT MODULE",
                          "TAVLO FEMMAR INDUSTRIAL BOOT MODULE", "TAVLO FEMMAR UART RECOVERY"}),
             GENERIC_MARKETING_TEXT, nullptr, nullptr, false},
            // row 2
            {modelsEqual({"TAVLO FEMMAR OEM MODULE", "TAVLO FEMMAR OEM BOOT", "TAVLO FEMMAR OEM RECOVERY",
                          "TAVLO FEMMAR OEM UART", "TAVLO FEMMAR OEM BOOT MODULE"}),
             GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
        }});
    return rule;
}

// Dual-port NVMe in two series.
const RuleEvaluator& nalzurRule()
{
    // The series is chosen by capacity list alone. A drive reading "TAVLO NLZ0240U2AA1B" gets
    // NALZUR_SERIES_A, and "TAVLO NLZ0480U2AA1B" gets NALZUR_SERIES_B. A capacity absent from both
    // lists matches neither row.
    static const RuleEvaluator rule(RuleTable{
        &products::Nalzur,
        &protocols::NVME,
        {
            // row 1
            {modelsEqual({"TAVLO NLZ0120U2AA1B", "TAVLO NLZ0240U2AA1B"}), NALZUR_SERIES_A, &oems::Generic, nullptr,
             false},
            // row 2
            {modelsEqual({"TAVLO NLZ0480U2AA1B", "TAVLO NLZ0960U2AA1B", "TAVLO NLZ1920U2AA1B", "TAVLO NLZ3840U2AA1B",
                          "TAVLO NLZ7680U2AA1B", "TAVLO NLZ0256U2AA1B", "TAVLO NLZ0512U2AA1B"}),
             NALZUR_SERIES_B, &oems::Generic, nullptr, false},
        }});
    return rule;
}

// ATA.
const RuleEvaluator& zotrakRule()
{
    // One row with two model texts, Generic OEM and no Config ID.
    static const RuleEvaluator rule(RuleTable{&products::Zotrak,
                                              &protocols::ATA,
                                              {
                                                  // row 1
                                                  {modelsEqual({"TAVLO ZTR0120S2AA1B", "TAVLO ZTR0240S2AA1B"}),
                                                   ZOTRAK_SERIES, &oems::Generic, nullptr, false},
                                              }});
    return rule;
}

// NVMe; the Sittix edition also ships under its own part numbers.
const RuleEvaluator& kalpik_X8Rule()
{
    // Row 1 also lists the "LP"-suffixed texts, so those drives are written as Generic. Row 2
    // mixes a prefixed and an unprefixed form of the same part with two colon-joined strings. Each
    // of these must equal the drive's whole upper-cased model text, colon and all, to select the
    // Sittix OEM.
    static const RuleEvaluator rule(RuleTable{
        &products::Kalpik_X8,
        &protocols::NVME,
        {
            // row 1
            {modelsEqual({"TAVLO KX80120U2AA1B", "TAVLO KX80240U2AA1B", "TAVLO KX80480U2AA1B", "TAVLO KX80960U2AA1B",
                          "TAVLO KX80120U2AA1BLP", "TAVLO KX80240U2AA1BLP", "TAVLO KX80480U2AA1BLP"}),
             KALPIK_X8_SERIES, &oems::Generic, nullptr, false},
            // row 2
            {modelsEqual(
                 {"TAVLO KX80240U2AA1BS", "KX80240U2AA1BS", "4410273:KX8.0240U2A1B2C3", "4410274:KX8.0480U2A1B2C3"}),
             KALPIK_X8_SERIES, &oems::Sittix, nullptr, false},
        }});
    return rule;
}

// Self-encrypting ATA; known by bare part numbers.
const RuleEvaluator& nisgax_RefreshRule()
{
    // These texts lack the "TAVLO " prefix that the other families use. A drive reporting "TAVLO
    // NXR0120S2AA1B" therefore does not match here, because the comparison covers the whole model
    // text.
    static const RuleEvaluator rule(RuleTable{&products::Nisgax_Refresh,
                                              &protocols::ATA,
                                              {
                                                  // row 1
                                                  {modelsEqual({"NXR0120S2AA1B", "NXR0240S2AA1B", "NXR0480S2AA1B",
                                                                "NXR0960S2AA1B", "NXR1920S2AA1B", "NXR3840S2AA1B"}),
                                                   GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
                                              }});
    return rule;
}

// ATA.
const RuleEvaluator& zotkelRule()
{
    // The "_OEM"-suffixed model and the two named module texts sit in the same row as the plain
    // part numbers. All of them therefore get ZOTKEL_SERIES and the Generic OEM.
    static const RuleEvaluator rule(
        RuleTable{&products::Zotkel,
                  &protocols::ATA,
                  {
                      // row 1
                      {modelsEqual({"TAVLO ZTK0120S2AA1B", "TAVLO ZTK0240S2AA1B", "TAVLO ZTK0480S2AA1B",
                                    "TAVLO ZTK0960S2AA1B", "TAVLO ZTK1920S2AA1B", "TAVLO ZTK0480S2AA1B_OEM",
                                    "TAVLO ZOTKEL MODULE", "TAVLO ZOTKEL MODULE ENTERPRISE"}),
                       ZOTKEL_SERIES, &oems::Generic, nullptr, false},
                  }});
    return rule;
}

// QLC NVMe with a 16 KiB indirection unit; one code name also appears cut to the 40-character
// model field.
const RuleEvaluator& kalpikRefresh_QLC_16k_IURule()
{
    // The cut form "…16KB IU ENTERPR" is listed beside the full "…16KB IU ENTERPRISE" text because
    // equality is exact, and neither string would match the other. The part-number texts with
    // "_IU" suffixes are likewise listed one by one rather than matched by prefix.
    static const RuleEvaluator rule(RuleTable{
        &products::KalpikRefresh_QLC_16k_IU,
        &protocols::NVME,
        {
            // row 1
            {modelsEqual({"TAVLO KALPIK REFRESH QLC 16KB IU", "TAVLO KALPIK REFRESH QLC 16K NVME",
                          "TAVLO KALPIK REFRESH QLC 16KB IU ENTERPRISE", "TAVLO KALPIK REFRESH QLC 16K NVME ENTERPRISE",
                          "TAVLO KALPIK REFRESH QLC 16KB IU ENTERPR", "TAVLO KQI0120U2AA1B", "TAVLO KQI0240U2AA1B",
                          "TAVLO KQI0480U2AA1B", "TAVLO KQI0960U2AA1B", "TAVLO KQI1920U2AA1B_IU016",
                          "TAVLO KQI3840U2AA1B_IU017", "TAVLO KQI7680U2AA1B_IU018", "TAVLO KQI0256U2AA1B_IU019",
                          "TAVLO KQI0512U2AA1B_IU020"}),
             GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
        }});
    return rule;
}

// NVMe.
const RuleEvaluator& sispikRule()
{
    // The two code-name texts in row 1 pass nullptr as OEM, while the eight part numbers in row 2
    // pass Generic. No text appears in both rows, so a drive's OEM value is fixed by which list
    // holds its model text.
    static const RuleEvaluator rule(
        RuleTable{&products::Sispik,
                  &protocols::NVME,
                  {
                      // row 1
                      {modelsEqual({"TAVLO SISPIK DRIVE", "TAVLO SISPIK DRIVE BOOT"}), GENERIC_MARKETING_TEXT, nullptr,
                       nullptr, false},
                      // row 2
                      {modelsEqual({"TAVLO SSP0120MA", "TAVLO SSP0240MA", "TAVLO SSP0480MA", "TAVLO SSP0960MA",
                                    "TAVLO SSP1920MA", "TAVLO SSP3840MA", "TAVLO SSP7680MA", "TAVLO SSP0256MA"}),
                       GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
                  }});
    return rule;
}

// Third-generation SATA.
const RuleEvaluator& kuttoxSE_HDRule()
{
    // A part number and two code-name texts share one row, so each of them writes
    // KUTTOXSE_HD_SERIES with the Generic OEM.
    static const RuleEvaluator rule(
        RuleTable{&products::KuttoxSE_HD,
                  &protocols::ATA,
                  {
                      // row 1
                      {modelsEqual({"TAVLO KSH0120S2AA1B", "TAVLO KUTTOXSE HD DC", "TAVLO KUTTOXSE HD DC ENTERPRISE"}),
                       KUTTOXSE_HD_SERIES, &oems::Generic, nullptr, false},
                  }});
    return rule;
}

} // namespace

// Each identify function below is a one-line forward to its family's static evaluator. The first
// call to any of them constructs that family's table, and the attribute list is changed only by
// apply.
void identifyNisgax(core::AttributeList& attributes)
{
    nisgaxRule().apply(attributes);
}
// Same forwarding pattern as identifyNisgax, for the KuttoxSE_L95_E table.
void identifyKuttoxSE_L95_E(core::AttributeList& attributes)
{
    kuttoxSE_L95_ERule().apply(attributes);
}
void identifyBirbuk(core::AttributeList& attributes)
{
    birbukRule().apply(attributes);
}
// Forwards to the Femmar table, the only UART one in this file, so a call here runs the same apply
// as the ATA and NVMe families.
void identifyFemmar(core::AttributeList& attributes)
{
    femmarRule().apply(attributes);
}
// Same forwarding pattern, for the two-series Nalzur table.
void identifyNalzur(core::AttributeList& attributes)
{
    nalzurRule().apply(attributes);
}
void identifyZotrak(core::AttributeList& attributes)
{
    zotrakRule().apply(attributes);
}
// Same forwarding pattern, for the Kalpik_X8 table.
void identifyKalpik_X8(core::AttributeList& attributes)
{
    kalpik_X8Rule().apply(attributes);
}
// Forwards to the table whose model texts carry no "TAVLO " prefix.
void identifyNisgax_Refresh(core::AttributeList& attributes)
{
    nisgax_RefreshRule().apply(attributes);
}
void identifyZotkel(core::AttributeList& attributes)
{
    zotkelRule().apply(attributes);
}
// Forwards to the KalpikRefresh_QLC_16k_IU table, which lists the cut 40-character model text.
void identifyKalpikRefresh_QLC_16k_IU(core::AttributeList& attributes)
{
    kalpikRefresh_QLC_16k_IURule().apply(attributes);
}
void identifySispik(core::AttributeList& attributes)
{
    sispikRule().apply(attributes);
}
// Same forwarding pattern, for the KuttoxSE_HD table.
void identifyKuttoxSE_HD(core::AttributeList& attributes)
{
    kuttoxSE_HDRule().apply(attributes);
}

// Pairs each public function name with the address of the same evaluator that function applies, in
// the order the functions are defined above. Looking a rule up by name therefore reaches the
// identical table, not a second copy.
const std::vector<CataloguedRule>& cataloguedRules18a()
{
    // Building this list calls all twelve accessors, so the first call here constructs any family
    // table not yet built. The list itself is also a function-local static, built once and then
    // returned by reference.
    static const std::vector<CataloguedRule> rules = {
        {"identifyNisgax", &nisgaxRule()},       {"identifyKuttoxSE_L95_E", &kuttoxSE_L95_ERule()},
        {"identifyBirbuk", &birbukRule()},       {"identifyFemmar", &femmarRule()},
        {"identifyNalzur", &nalzurRule()},       {"identifyZotrak", &zotrakRule()},
        {"identifyKalpik_X8", &kalpik_X8Rule()}, {"identifyNisgax_Refresh", &nisgax_RefreshRule()},
        {"identifyZotkel", &zotkelRule()},       {"identifyKalpikRefresh_QLC_16k_IU", &kalpikRefresh_QLC_16k_IURule()},
        {"identifySispik", &sispikRule()},       {"identifyKuttoxSE_HD", &kuttoxSE_HDRule()},
    };
    // The returned reference, and the evaluator pointers inside it, stay valid for the life of the
    // program because all of them point at statics.
    return rules;
}

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
