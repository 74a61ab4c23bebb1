/*
 * Declares one constant std::string per row of three X-macro lists, inside products, oems and
 * protocols, and ProductNames.cpp expands the same lists to define them. After this header the
 * list macros stay defined and the declaring macro is removed, so any includer can expand a list
 * again with a macro of its own, as the definitions do. Adding a row therefore yields its
 * declaration and its definition together. Removing one takes both away, so code that still names
 * it stops compiling instead of failing at link time.
 */
#pragma once

// The names of the maker's product families, of the OEMs and of the product protocols.
// They are the values of the device properties "Product", "OEM" and "ProductProtocol":
// the product rules write them and every feature that switches on a product compares
// against these constants, never against a literal.
//
// Each list is written once, as an X-macro of (identifier, value) rows, so the
// definitions and anything that walks a whole list come from the same rows. A family's
// value is its identifier with every underscore written as a blank, except for nine
// families that keep their underscores (KuttoxSE_L95_E and the _DC and _E editions of
// Vangun, Vonker, Nisgax and Zarbik).

#include <string>

// Each row is X(identifier, value). The caller passes a two-argument macro for X, and the list
// expands to one use of it per row, in row order. The identifier becomes a variable name inside
// products, so it must be a valid C++ identifier and appear only once; a repeat fails to compile
// as a redefinition. Nothing checks the value against the identifier, so a new row must follow the
// spacing rule by hand: Kalpik_7MM gives "Kalpik 7MM", KalpikRefresh_QLC_16k_IU gives
// "KalpikRefresh QLC 16k IU", and Nisgax_DC stays "Nisgax_DC". Every row except the last ends in a
// backslash, so a row added after ZumgerPro needs one on the line before it.
#define SXV_PRODUCT_NAMES(X)                                                                                           \
    X(Barpux, "Barpux")                                                                                                \
    X(Barpux3, "Barpux3")                                                                                              \
    X(Baskil, "Baskil")                                                                                                \
    X(Baskil_2, "Baskil 2")                                                                                            \
    X(Baskil_SLC, "Baskil SLC")                                                                                        \
    X(Bimner, "Bimner")                                                                                                \
    X(Birbuk, "Birbuk")                                                                                                \
    X(Bumdul, "Bumdul")                                                                                                \
    X(Dalbin, "Dalbin")                                                                                                \
    X(Dalnox, "Dalnox")                                                                                                \
    X(Detden, "Detden")                                                                                                \
    X(Detden_DP, "Detden DP")                                                                                          \
    X(Detden_Refresh, "Detden Refresh")                                                                                \
    X(Dosser, "Dosser")                                                                                                \
    X(Dotpin, "Dotpin")                                                                                                \
    X(Femmar, "Femmar")                                                                                                \
    X(Galdan, "Galdan")                                                                                                \
    X(Gamnek, "Gamnek")                                                                                                \
    X(Gamnek_Plus, "Gamnek Plus")                                                                                      \
    X(Gempil, "Gempil")                                                                                                \
    X(Gitbin, "Gitbin")                                                                                                \
    X(Gitbin_Refresh, "Gitbin Refresh")                                                                                \
    X(Kalpik, "Kalpik")                                                                                                \
    X(Kalpik_7MM, "Kalpik 7MM")                                                                                        \
    X(Kalpik_DP, "Kalpik DP")                                                                                          \
    X(Kalpik_M2, "Kalpik M2")                                                                                          \
    X(Kalpik_X8, "Kalpik X8")                                                                                          \
    X(KalpikRefresh, "KalpikRefresh")                                                                                  \
    X(KalpikRefresh_DP, "KalpikRefresh DP")                                                                            \
    X(KalpikRefresh_M2, "KalpikRefresh M2")                                                                            \
    X(KalpikRefresh_QLC, "KalpikRefresh QLC")                                                                          \
    X(KalpikRefresh_QLC_16k_IU, "KalpikRefresh QLC 16k IU")                                                            \
    X(Kirtin, "Kirtin")                                                                                                \
    X(Korvex, "Korvex")                                                                                                \
    X(Kosgel, "Kosgel")                                                                                                \
    X(Kulnur, "Kulnur")                                                                                                \
    X(Kuttox_10, "Kuttox 10")                                                                                          \
    X(Kuttox_3, "Kuttox 3")                                                                                            \
    X(KuttoxSE_HD, "KuttoxSE HD")                                                                                      \
    X(KuttoxSE_L95, "KuttoxSE L95")                                                                                    \
    X(KuttoxSE_L95_E, "KuttoxSE_L95_E")                                                                                \
    X(Lumbak_MLC, "Lumbak MLC")                                                                                        \
    X(Lumbak_SLC_Refresh, "Lumbak SLC Refresh")                                                                        \
    X(Manluk, "Manluk")                                                                                                \
    X(ManlukRefresh, "ManlukRefresh")                                                                                  \
    X(ManlukRefresh2, "ManlukRefresh2")                                                                                \
    X(ManlukRefresh2535, "ManlukRefresh2535")                                                                          \
    X(ManlukRefresh535, "ManlukRefresh535")                                                                            \
    X(ManlukRefreshBinary, "ManlukRefreshBinary")                                                                      \
    X(ManlukRefreshBinary535, "ManlukRefreshBinary535")                                                                \
    X(Matnex, "Matnex")                                                                                                \
    X(Matnex_HD, "Matnex HD")                                                                                          \
    X(Matnex_M2, "Matnex M2")                                                                                          \
    X(Matnex_Tamnix, "Matnex Tamnix")                                                                                  \
    X(Nalzur, "Nalzur")                                                                                                \
    X(Narfuk, "Narfuk")                                                                                                \
    X(Nesgur, "Nesgur")                                                                                                \
    X(Ninsuk, "Ninsuk")                                                                                                \
    X(Ninsuk_Plus, "Ninsuk Plus")                                                                                      \
    X(Nisgax, "Nisgax")                                                                                                \
    X(Nisgax540, "Nisgax540")                                                                                          \
    X(Nisgax_DC, "Nisgax_DC")                                                                                          \
    X(Nisgax_E, "Nisgax_E")                                                                                            \
    X(Nisgax_Refresh, "Nisgax Refresh")                                                                                \
    X(NisgaxBinary, "NisgaxBinary")                                                                                    \
    X(NisgaxBinary540, "NisgaxBinary540")                                                                              \
    X(Nomgon, "Nomgon")                                                                                                \
    X(Nosmik, "Nosmik")                                                                                                \
    X(Pamgal, "Pamgal")                                                                                                \
    X(Pamgal_M2, "Pamgal M2")                                                                                          \
    X(Penrer, "Penrer")                                                                                                \
    X(Pinren, "Pinren")                                                                                                \
    X(Rutkon, "Rutkon")                                                                                                \
    X(Senben, "Senben")                                                                                                \
    X(Senben_Plus, "Senben Plus")                                                                                      \
    X(Sispik, "Sispik")                                                                                                \
    X(Sitmon, "Sitmon")                                                                                                \
    X(SitmonRefresh, "SitmonRefresh")                                                                                  \
    X(Sortar, "Sortar")                                                                                                \
    X(Sortar_Refresh, "Sortar Refresh")                                                                                \
    X(Sulzor, "Sulzor")                                                                                                \
    X(Sunpix, "Sunpix")                                                                                                \
    X(Sunpix_X8, "Sunpix X8")                                                                                          \
    X(Timsun, "Timsun")                                                                                                \
    X(Timsun_Refresh, "Timsun Refresh")                                                                                \
    X(Vangun, "Vangun")                                                                                                \
    X(Vangun760, "Vangun760")                                                                                          \
    X(Vangun_DC, "Vangun_DC")                                                                                          \
    X(Vangun_E, "Vangun_E")                                                                                            \
    X(Villal, "Villal")                                                                                                \
    X(Vonker, "Vonker")                                                                                                \
    X(Vonker545, "Vonker545")                                                                                          \
    X(Vonker_DC, "Vonker_DC")                                                                                          \
    X(Vonker_E, "Vonker_E")                                                                                            \
    X(Zalgak, "Zalgak")                                                                                                \
    X(Zarbik, "Zarbik")                                                                                                \
    X(Zarbik600, "Zarbik600")                                                                                          \
    X(Zarbik_DC, "Zarbik_DC")                                                                                          \
    X(Zarbik_E, "Zarbik_E")                                                                                            \
    X(Zotkel, "Zotkel")                                                                                                \
    X(Zotrak, "Zotrak")                                                                                                \
    X(Zumger, "Zumger")                                                                                                \
    X(ZumgerPro, "ZumgerPro")

// Rows in the same form, expanded inside namespace oems, so an OEM identifier may share a spelling
// with a product identifier without a clash. In every row here the value is spelled exactly like
// its identifier, Generic included. A rule row's oem field holds the address of one of these
// constants, and RuleEvaluator::write copies the pointed-to text into "OEM". Whatever that field
// points at must therefore live as long as the evaluator, and these constants live for the whole
// program.
#define SXV_OEM_NAMES(X)                                                                                               \
    X(Betpir, "Betpir")                                                                                                \
    X(Bonfok, "Bonfok")                                                                                                \
    X(Bulkal, "Bulkal")                                                                                                \
    X(Dolzuk, "Dolzuk")                                                                                                \
    X(Generic, "Generic")                                                                                              \
    X(Melnok, "Melnok")                                                                                                \
    X(Nelfor, "Nelfor")                                                                                                \
    X(Pitkex, "Pitkex")                                                                                                \
    X(Ralgux, "Ralgux")                                                                                                \
    X(Rerdon, "Rerdon")                                                                                                \
    X(Rutzer, "Rutzer")                                                                                                \
    X(Sismur, "Sismur")                                                                                                \
    X(Sittix, "Sittix")                                                                                                \
    X(Solvon, "Solvon")                                                                                                \
    X(Sulnan, "Sulnan")                                                                                                \
    X(Sunlel, "Sunlel")                                                                                                \
    X(Zesver, "Zesver")                                                                                                \
    X(Zitken, "Zitken")

// The protocol list, expanded inside namespace protocols. A RuleTable names one of these four
// entries through its protocol pointer, and write copies that text into "ProductProtocol" for
// whichever row is selected. Every row of one table therefore writes the same protocol, and a
// family spanning two protocols needs two tables. As with the OEMs, each value here is spelled
// like its identifier.
#define SXV_PROTOCOL_NAMES(X)                                                                                          \
    X(ATA, "ATA")                                                                                                      \
    X(NVME, "NVME")                                                                                                    \
    X(SCSI, "SCSI")                                                                                                    \
    X(UART, "UART")

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

// Defined in ProductNames.cpp, built before main runs and never changed afterwards, so
// any thread may read them without a lock.
namespace products {
// Expands a row to an extern declaration only and drops the value, so changing a value touches the
// definition alone. ProductNames.cpp includes this header before its definitions, and this earlier
// extern declaration is what gives those namespace-scope const std::string definitions external
// linkage. Without it each definition would have internal linkage, and every other file naming a
// constant would fail to link.
#define SXV_DECLARE_NAME(Identifier, Value) extern const std::string Identifier;
// One declaration per product row. A constant is a std::string, not a compile-time constant, so it
// can be compared by string equality or referenced by address, as RuleTable::product does, but it
// cannot label a switch case. Taking its address is fine from any file. Reading its text from
// another file's static initialiser may happen before ProductNames.cpp has constructed it, since
// the order of initialisation across files is unspecified.
SXV_PRODUCT_NAMES(SXV_DECLARE_NAME)
} // namespace products

namespace oems {
// The same declaring macro is reused for the OEM list, so it must stay defined until the protocol
// list has been declared as well.
SXV_OEM_NAMES(SXV_DECLARE_NAME)
} // namespace oems

namespace protocols {
// The last expansion of the declaring macro. The #undef that follows keeps it out of every file
// that includes this header, while the three list macros stay defined for those files to expand
// again.
SXV_PROTOCOL_NAMES(SXV_DECLARE_NAME)
#undef SXV_DECLARE_NAME
} // namespace protocols

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
