/*
 * Checks the Feature base that feature code reports through, then the feature status catalogue. A
 * fresh Feature only stores its status and progress. Once a callback set with a non-null context
 * is installed, each setStatus and setProgress is also passed to the job, and each isCancelled
 * call asks the job anew. JobRecord and three free functions play the job's side, and callbacksFor
 * wires them together with the record as context. The catalogue tests check that codes run 1 to
 * 203 in order, that factory names are unique, that lookup agrees with each row and that equality
 * compares category and code only.
 */
#include "features/Feature.h"
#include "features/FeatureStatuses.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using sxv::core::Status;
using sxv::features::Feature;
using sxv::features::FeatureCallbacks;
namespace statuses = sxv::features::statuses;

// What a job's side of the callbacks saw.
struct JobRecord {
    // Each forwarded status is kept in order with repeats included, so the size shows that a
    // repeated status is not filtered out.
    std::vector<Status> statuses;
    std::vector<int> progress;
    bool cancelled = false;
    // Counts the isCancelled calls that reached the job, which shows whether the feature asks
    // again or reuses an earlier answer.
    int cancelQuestions = 0;
};

// Each callback casts the opaque context back to the JobRecord that callbacksFor stored, so it
// works only with such a context.
void recordStatus(void* context, const Status& status)
{
    static_cast<JobRecord*>(context)->statuses.push_back(status);
}
void recordProgress(void* context, uint8_t percent)
{
    static_cast<JobRecord*>(context)->progress.push_back(percent);
}
bool answerCancelled(void* context)
{
    auto* job = static_cast<JobRecord*>(context);
    ++job->cancelQuestions;
    return job->cancelled;
}

// Sets all four members; a test that wants fewer members builds its own set, as
// LaterCallbacksReplaceAllEarlierMembers does.
FeatureCallbacks callbacksFor(JobRecord* job)
{
    FeatureCallbacks callbacks;
    callbacks.context = job;
    callbacks.setStatus = recordStatus;
    callbacks.setProgress = recordProgress;
    callbacks.isCancelled = answerCancelled;
    return callbacks;
}

// With no callbacks set, the setters below still store their values, and the getters read them
// back.
TEST(FeatureBase, StartsSuccessfulWithoutCallbacks)
{
    Feature feature;
    EXPECT_EQ(0, feature.getStatus().getCategory());
    EXPECT_EQ(0, feature.getStatus().getCode());
    EXPECT_EQ("Completed successfully.", feature.getStatus().getMessage());
    EXPECT_EQ(0, feature.getProgress());
    EXPECT_FALSE(feature.isCancelled());

    feature.setStatus(statuses::canceled());
    feature.setProgress(40);
    EXPECT_EQ(statuses::canceled(), feature.getStatus());
    EXPECT_EQ("Canceled.", feature.getStatus().getMessage());
    EXPECT_EQ(40, feature.getProgress());
}

TEST(FeatureBase, ReportsEveryStatusAndProgressToTheJob)
{
    JobRecord job;
    Feature feature;
    feature.setCallbacks(callbacksFor(&job));

    // Setting the same status twice makes two calls to the job, which is why job.statuses has size
    // 2 below.
    feature.setStatus(statuses::noDeviceSelected());
    feature.setStatus(statuses::noDeviceSelected());
    // No range check: the value is stored and passed on unchanged.
    feature.setProgress(150);

    ASSERT_EQ(2u, job.statuses.size());
    EXPECT_EQ("No device selected.", job.statuses[1].getMessage());
    EXPECT_EQ(std::vector<int>{150}, job.progress);
    EXPECT_EQ(150, feature.getProgress());

    // The answer is not cached: the first call gives false, and after job.cancelled flips the
    // second call gives true, which brings cancelQuestions to 2.
    EXPECT_FALSE(feature.isCancelled());
    job.cancelled = true;
    EXPECT_TRUE(feature.isCancelled());
    EXPECT_EQ(2, job.cancelQuestions);
}

TEST(FeatureBase, NullContextCountsAsNoCallbacks)
{
    JobRecord job;
    job.cancelled = true;
    FeatureCallbacks callbacks = callbacksFor(&job);
    // All three function pointers are still set, but a null context makes the feature act as if it
    // had no callbacks. So nothing is recorded, and isCancelled stays false even though
    // job.cancelled is true.
    callbacks.context = nullptr;

    Feature feature;
    feature.setCallbacks(callbacks);
    feature.setStatus(statuses::raidMember());
    feature.setProgress(5);

    EXPECT_FALSE(feature.isCancelled());
    EXPECT_TRUE(job.statuses.empty());
    EXPECT_TRUE(job.progress.empty());
    EXPECT_EQ(statuses::raidMember(), feature.getStatus());
}

TEST(FeatureBase, LaterCallbacksReplaceAllEarlierMembers)
{
    JobRecord first;
    JobRecord second;
    Feature feature;
    feature.setCallbacks(callbacksFor(&first));
    FeatureCallbacks onlyStatus;
    onlyStatus.context = &second;
    onlyStatus.setStatus = recordStatus;
    // setCallbacks replaces the whole set, not just the members given. onlyStatus has no
    // setProgress or isCancelled, so progress goes nowhere and isCancelled answers false even
    // though the first job now says cancelled.
    feature.setCallbacks(onlyStatus);

    first.cancelled = true;
    feature.setStatus(statuses::running());
    feature.setProgress(10);

    EXPECT_TRUE(first.statuses.empty());
    EXPECT_EQ(1u, second.statuses.size());
    EXPECT_TRUE(second.progress.empty());
    EXPECT_FALSE(feature.isCancelled());
}

// --- Catalogue ---------------------------------------------------------------

TEST(FeatureStatusCatalogue, HasEveryCodeFromOneTo203OnceWithAUniqueFactory)
{
    std::size_t count = 0;
    // catalogue returns the first row and reports the number of rows through its out parameter.
    const statuses::CatalogueEntry* rows = statuses::catalogue(count);
    ASSERT_EQ(203u, count);

    std::set<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        // Row i must hold code i + 1, so the codes run from 1 to 203 with no gap or repeat; the
        // streamed name labels a failing row.
        EXPECT_EQ(static_cast<int32_t>(i + 1), rows[i].code) << rows[i].name;
        // set::insert sets .second to false for a name already seen, which catches a duplicate
        // factory name.
        EXPECT_TRUE(names.insert(rows[i].name).second) << rows[i].name;
        EXPECT_NE(std::string(), rows[i].message) << rows[i].name;

        Status looked;
        // lookup fills the Status and returns true for each catalogue code; codes 0 and 204, just
        // outside the range, return false below.
        ASSERT_TRUE(statuses::lookup(rows[i].code, looked));
        EXPECT_EQ(10, looked.getCategory());
        EXPECT_EQ(rows[i].message, looked.getMessage());
    }
    Status none;
    EXPECT_FALSE(statuses::lookup(0, none));
    EXPECT_FALSE(statuses::lookup(204, none));
}

// Factories agree with the table; a few texts are checked word for word,
// typos included, since they reach the tool's output unchanged.
TEST(FeatureStatusCatalogue, FactoriesReturnTheirExactTexts)
{
    struct Case {
        Status status;
        int code;
        const char* message;
    };
    // Each entry pairs a factory result with its expected code and its exact text.
    const Case cases[] = {
        {statuses::driveNotFromMaker(), 1, "Drive is not an Tavlo SSD."},
        {statuses::disableLogicalState(), 2, "Selected drive is in a disable logical state."},
        {statuses::driveNotSupported(), 3, "The selected drive does not support this feature."},
        {statuses::raidVolume(), 11,
         "This feature cannot run on a RAID volume. Select a specific RAID member to run this feature."},
        {statuses::smartNotEnabled(), 60, "SMART is not enabled."},
        {statuses::invalidPhyConfigValue(), 89, "Invalid PHY Config value given. Supported values are: 0 1 2 and 3."},
        {statuses::canceled(), 109, "Canceled."},
        {statuses::dataIntegrityMismatch(), 147, "Data mismatch during data inegrity scan."},
        {statuses::running(), 155, "Running"},
        {statuses::invalidPpid(), 169, "Invalid PPID. Max size is 24 characters"},
        {statuses::alreadyLoggingToFile(), 201, "Already logging tool debug to file."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(10, c.status.getCategory()) << c.message;
        EXPECT_EQ(c.code, c.status.getCode()) << c.message;
        EXPECT_EQ(c.message, c.status.getMessage());
    }
}

TEST(FeatureStatusCatalogue, SupportMessagesEndWithTheSupportAddress)
{
    // The tail is the support address the build defines, followed by a full stop.
    const std::string tail = std::string(SXV_SUPPORT_WEB_ADDRESS) + ".";
    for (const Status& s :
         {statuses::contactCustomerSupport(), statuses::preProductionFirmware(), statuses::unsupportedFirmware()}) {
        const std::string message = s.getMessage();
        // This stops the test first when a message is no longer than the tail, because size() -
        // tail.size() would wrap around and substr would then throw.
        ASSERT_GT(message.size(), tail.size());
        EXPECT_EQ(tail, message.substr(message.size() - tail.size()));
        EXPECT_NE(std::string::npos, message.find("at the following website: "));
    }
}

TEST(FeatureStatusCatalogue, EqualityIsCodeAndCategoryOnly)
{
    // Equal to canceled() even though the message differs, so the text plays no part in
    // comparison.
    EXPECT_EQ(statuses::canceled(), Status(10, 109, "anything"));
    // A core status with the same code is another status.
    EXPECT_NE(statuses::invalidSmBusAddress(), sxv::core::statuses::commandSetNotSupported());
    // The feature status has code 35, as the core status does, yet the two compare unequal, so
    // their categories differ.
    EXPECT_EQ(35, statuses::invalidSmBusAddress().getCode());
}

} // namespace
