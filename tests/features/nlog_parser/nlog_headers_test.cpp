// The event header table and the failure classes: the counts, distribution and
// relations the rest of the parser relies on.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "features/nlog_parser/NlogHeaders.h"
#include "features/nlog_parser/NlogParserInterface.h"

namespace {

using sxv::features::nlog_headers::NLOG_HEADER_COUNT;
using sxv::features::nlog_headers::nlogFailureRowCount;
using sxv::features::nlog_headers::nlogFailureRows;
using sxv::features::nlog_headers::nlogHeaderValues;
using sxv::features::nlog_parser::NlogParserInterface;

std::set<uint32_t> table()
{
    return std::set<uint32_t>(nlogHeaderValues, nlogHeaderValues + NLOG_HEADER_COUNT);
}

// Status -> members, the parameter-conditioned ones apart.
std::map<int32_t, std::set<uint32_t>> classes(bool parameterNeeded)
{
    std::map<int32_t, std::set<uint32_t>> result;
    // Only rows whose parameterNeeded matches the argument are gathered, so the conditioned and
    // unconditioned members of one status land in separate maps.
    for (std::size_t r = 0; r < nlogFailureRowCount; ++r) {
        if (nlogFailureRows[r].parameterNeeded != parameterNeeded)
            continue;
        for (uint32_t member : nlogFailureRows[r].members) {
            // Zero entries in a row's members are skipped and never become class members.
            if (member != 0) {
                // insert().second is false when the member is already in its status's set, so a
                // header repeated within one class fails here, even across two rows of the same
                // status.
                EXPECT_TRUE(result[nlogFailureRows[r].status].insert(member).second) << std::hex << member;
            }
        }
    }
    return result;
}

TEST(NlogHeaderTable, HoldsDistinctValuesWithTheGivenCountPerParameterNumber)
{
    // Three independent views of the size must agree: the constant, the interface's count and the
    // number of distinct values.
    EXPECT_EQ(9601u, NLOG_HEADER_COUNT);
    EXPECT_EQ(9601, NlogParserInterface::nlogHeaderCount());
    EXPECT_EQ(9601u, table().size());

    std::map<uint32_t, std::size_t> perParameterCount;
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < NLOG_HEADER_COUNT; ++i) {
        // Entries are grouped by their low byte, the parameter number the test name refers to.
        ++perParameterCount[nlogHeaderValues[i] & 0xFF];
        zeros += nlogHeaderValues[i] == 0;
    }
    // The buckets sum to 3775+2270+1326+800+512+354+243+166+148+4+2+1 = 9601, the whole table, so
    // no entry has a low byte of 11 or above 12.
    const std::map<uint32_t, std::size_t> expected = {{0, 3775}, {1, 2270}, {2, 1326}, {3, 800}, {4, 512}, {5, 354},
                                                      {6, 243},  {7, 166},  {8, 148},  {9, 4},   {10, 2},  {12, 1}};
    EXPECT_EQ(expected, perParameterCount);
    // The single zero entry falls in bucket 0; the membership test below excludes it.
    EXPECT_EQ(1u, zeros);
}

TEST(NlogHeaderTable, StartsAndEndsWithTheGivenValues)
{
    const uint32_t first[] = {0xa7205c00, 0xd50c4601, 0x036fbb07, 0xe6851105,
                              0x293a7c00, 0x8f321900, 0x05192d00, 0x30e17902};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(first[i], nlogHeaderValues[i]) << i;
    EXPECT_EQ(0xaaac6401u, nlogHeaderValues[NLOG_HEADER_COUNT - 1]);
}

TEST(NlogHeaderTable, MembershipMatchesTheTableAndRejectsZero)
{
    for (std::size_t i = 0; i < NLOG_HEADER_COUNT; ++i) {
        if (nlogHeaderValues[i] != 0) {
            EXPECT_TRUE(NlogParserInterface::isNlogHeader(nlogHeaderValues[i])) << i;
        }
    }
    EXPECT_FALSE(NlogParserInterface::isNlogHeader(0));
    // Neighbours of table values and small words are not headers.
    const std::set<uint32_t> values = table();
    std::size_t checked = 0;
    for (uint32_t v : values) {
        if (v != 0 && !values.count(v + 0x100)) {
            EXPECT_FALSE(NlogParserInterface::isNlogHeader(v + 0x100)) << std::hex << v;
            ++checked;
        }
    }
    EXPECT_GT(checked, 9000u);
    // Every value from 1 to 255 must be rejected, so no nonzero table entry is smaller than 256.
    for (uint32_t small = 1; small < 256; ++small)
        EXPECT_FALSE(NlogParserInterface::isNlogHeader(small));
}

TEST(NlogFailureClasses, HaveTheGivenSizesAndMembers)
{
    const auto sets = classes(false);
    const std::map<int32_t, std::size_t> sizes = {{181, 166}, {182, 53}, {183, 55}, {184, 28},
                                                  {185, 74},  {187, 24}, {186, 61}, {180, 28}};
    ASSERT_EQ(sizes.size(), sets.size());
    for (const auto& s : sizes)
        EXPECT_EQ(s.second, sets.at(s.first).size()) << s.first;

    const std::map<int32_t, std::vector<uint32_t>> given = {
        {181, {0x000a8200, 0x00100100, 0x00100200, 0x00fc2400}},
        {182, {0x03a00100, 0x0cb11e02, 0x0d937e01, 0x0e476c00}},
        {183, {0x00aaf405, 0x01400100, 0x01c00406, 0x01c00501}},
        {184, {0x01101200, 0x18db9102, 0x1b2e2d02, 0x1d8a9602}},
        {185, {0x00305f00, 0x00700e00, 0x00701802, 0x03f13002}},
        {187, {0x00700f03, 0x00701000, 0x00701100, 0x00d7f302, 0x8f321900}},
        {186, {0x00700205, 0x00700304, 0x00700505, 0x00700604}},
        {180, {0x00229101, 0x02037201, 0x1adad501, 0x24753e02}},
    };
    for (const auto& g : given) {
        for (uint32_t member : g.second)
            EXPECT_EQ(1u, sets.at(g.first).count(member)) << g.first << std::hex << member;
    }

    const auto conditioned = classes(true);
    ASSERT_EQ(1u, conditioned.size());
    // Status 180 is the only status with parameter-conditioned rows; it holds exactly these four
    // headers.
    EXPECT_EQ((std::set<uint32_t>{0x00900101, 0x01300601, 0x4f8b3401, 0x6a2ad101}), conditioned.at(180));
}

TEST(NlogFailureClasses, AreDisjointAndDrawnFromTheHeaderTable)
{
    const std::set<uint32_t> values = table();
    std::set<uint32_t> seen;
    for (bool parameterNeeded : {false, true}) {
        for (const auto& c : classes(parameterNeeded)) {
            for (uint32_t member : c.second) {
                // seen is shared across both passes, so a header that is both conditioned and
                // unconditioned also fails as being in two classes.
                EXPECT_TRUE(seen.insert(member).second) << "in two classes: " << std::hex << member;
                EXPECT_EQ(1u, values.count(member)) << "not a header: " << std::hex << member;
                EXPECT_NE(0u, member);
            }
        }
    }
    // The conditioned members each announce one parameter word.
    const auto conditioned = classes(true);
    for (uint32_t member : conditioned.at(180))
        EXPECT_EQ(1u, member & 0xFF) << std::hex << member;
    // 489 unconditioned plus 4 conditioned gives 493 distinct members, the count the front test
    // walks.
    EXPECT_EQ(166u + 53 + 55 + 28 + 74 + 24 + 61 + 28 + 4, seen.size());
}

} // namespace
