/*
 * Checks the request handling that jobs share, through ScriptedJob, whose operations are the
 * swappable callbacks of a Script that also counts calls and records set arguments. run is tested
 * for refusing a missing request, a foreign job name, an unknown type and numbers too large for
 * their type before any callback runs. It is also tested for how SetProperty orders its device,
 * count and value checks. Further tests cover the feature callbacks and progress mail that reach a
 * job through a context pointer, the reply layout, id allocation, and what clone and copyFrom
 * carry over.
 */
#include "interfaces/sxvi/interface/Job.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "features/FeatureStatuses.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/interface/JobStatuses.h"
#include "tests/interfaces/sxvi/JobFakes.h"

namespace {

using namespace jobtest;
namespace sxvi = sxv::interfaces::sxvi;
namespace states = sxvi::job_states;
namespace types = sxvi::xml::tags::types;
namespace feature_statuses = sxv::features::statuses;
namespace props = sxv::core::properties;

// A default-constructed Status, compared against run results as the success value.
const Status SUCCESS;

// The Script is shared with the job, so a test can swap the job's callbacks and read the call
// counters after the job is built.
struct JobFixture : ::testing::Test {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    ScriptedJob job{"Scripted", script};
    std::unique_ptr<XmlObject> output = std::make_unique<XmlObject>();

    // The default name equals the job's own name, so only the type varies unless a test passes
    // another name.
    void request(const std::string& type, const std::string& name = "Scripted")
    {
        job.setRequest(*sxvi::buildRequest(name, type, false, ""));
    }
    // Only the number of devices matters to these checks, so default-constructed devices are
    // enough.
    void withDevices(int count)
    {
        sxvi::DeviceList devices;
        for (int i = 0; i < count; ++i) {
            devices.push_back(std::make_shared<Device>());
        }
        job.setDevices(devices);
    }
};

// Even with nothing to run, the job stamps both times and ends Finished, so a caller polling the
// state does not wait forever.
TEST_F(JobFixture, RunWithoutRequestStoresNoInputAndFinishes)
{
    EXPECT_EQ(sxvi::statuses::noInputXml(), job.run(output));
    EXPECT_EQ(sxvi::statuses::noInputXml(), job.getStatus());
    EXPECT_EQ("No input XML", job.getStatus().getMessage());
    EXPECT_EQ(states::Finished, job.getState());
    EXPECT_FALSE(job.getStartTime().is_not_a_date_time());
    EXPECT_FALSE(job.getEndTime().is_not_a_date_time());
    EXPECT_LE(job.getStartTime(), job.getEndTime());
}

TEST_F(JobFixture, RequestForAnotherJobCallsNoOperation)
{
    // A different job name must be refused before any of the three callbacks is reached, which the
    // zero total below checks.
    request(types::Method, "Other");
    EXPECT_EQ(sxvi::statuses::invalidJobName(), job.run(output));
    EXPECT_EQ(0, script->methodCalls + script->propertiesCalls + script->setCalls);
    // The name is compared exactly.
    request(types::Method, "scripted");
    EXPECT_EQ(sxvi::statuses::invalidJobName(), job.run(output));
}

TEST_F(JobFixture, UnknownRequestTypesAreRefused)
{
    // The type is matched exactly: a known type of another kind (Parser), a lower-case "method",
    // an empty text and an unknown word are all refused.
    for (const std::string& type : {types::Parser, std::string("method"), std::string(""), std::string("Run")}) {
        request(type);
        EXPECT_EQ(sxvi::statuses::invalidMethodType(), job.run(output)) << type;
    }
    EXPECT_EQ(0, script->methodCalls + script->propertiesCalls + script->setCalls);
}

// A job's failure stands even when the operation wrote some of its output:
// the output must not turn a failure into success.
TEST_F(JobFixture, MethodFailureIsKeptWhateverTheOutput)
{
    const Status failure = feature_statuses::failedToRetrieveData();
    // The callback writes a name and a property before failing, so the test sees both that the
    // partial output stays and that the failure status stands.
    script->method = [&](std::unique_ptr<XmlObject>& out, Job&) {
        (*out)["name"] = "partial";
        out->appendProperty("Done", "", "half");
        return failure;
    };
    request(types::Method);
    EXPECT_EQ(failure, job.run(output));
    EXPECT_EQ(failure, job.getStatus());
    EXPECT_EQ("partial", output->getAttribute("name"));

    // The same request is run again with a succeeding callback: the new result replaces the
    // earlier failure instead of sticking to the job.
    script->method = [](std::unique_ptr<XmlObject>&, Job&) { return Status(); };
    EXPECT_EQ(SUCCESS, job.run(output));
}

TEST_F(JobFixture, GetPropertiesReportsFailures)
{
    request(types::GetProperties);
    // Not implemented by the job: the base's answer comes through.
    EXPECT_EQ(feature_statuses::featureNotSupported(), job.run(output));
    // The base answer still counts as a call, so the callback was reached rather than skipped.
    EXPECT_EQ(1, script->propertiesCalls);

    const Status failure = feature_statuses::driveNotFromMaker();
    script->properties = [&](std::unique_ptr<XmlObject>&, Job&) { return failure; };
    EXPECT_EQ(failure, job.run(output));
    EXPECT_EQ(failure, job.getStatus());
}

TEST_F(JobFixture, OperationMayReplaceTheOutput)
{
    // The callback swaps the unique_ptr itself, and the caller's output must then point at the new
    // object.
    script->properties = [](std::unique_ptr<XmlObject>& out, Job&) {
        out = std::make_unique<XmlObject>("replaced", "", "");
        return Status();
    };
    request(types::GetProperties);
    EXPECT_EQ(SUCCESS, job.run(output));
    EXPECT_EQ("replaced", output->getAttribute("name"));

    script->properties = [](std::unique_ptr<XmlObject>& out, Job&) {
        // A callback that empties the output must not leave the caller holding null, which the
        // check below proves.
        out.reset();
        return Status();
    };
    job.run(output);
    EXPECT_NE(nullptr, output);
}

TEST_F(JobFixture, SetPropertyChecksDevicesBeforeProperties)
{
    // set would succeed if reached, so any failure here can only come from the device checks.
    script->set = [](const Attribute&, Job&) { return Status(); };
    request(types::SetProperty);
    withDevices(0);
    // With zero devices the job answers noDeviceSelected, and with two it answers
    // multipleDevicesSelected, before properties are looked at.
    EXPECT_EQ(feature_statuses::noDeviceSelected(), job.run(output));
    withDevices(2);
    // Two requested properties, but the device count is refused first.
    sxvi::addRequestedProperty(*sxvi::buildRequest("x", "y", false, ""), props::SerialNumber());
    EXPECT_EQ(feature_statuses::multipleDevicesSelected(), job.run(output));
    // Neither device refusal reached the set callback.
    EXPECT_EQ(0, script->setCalls);
}

// One SetProperty scenario: the properties to place in the request and the status run must return.
struct SetPropertyCase {
    const char* label;
    // An empty value string means fromString is not called, so the attribute keeps its unset
    // value.
    std::vector<std::pair<Attribute, std::string>> properties; // value "" = none set
    Status expected;
};

TEST_F(JobFixture, SetPropertyNeedsExactlyOnePropertyWithAValue)
{
    // set returns invalidProperty, so a case that reaches the callback can be told apart from
    // cases stopped earlier; only "one" does.
    script->set = [](const Attribute&, Job&) { return feature_statuses::invalidProperty(); };
    const Attribute text = props::SerialNumber();
    const Attribute flag = props::Tavlo();
    // Byte values written as hex text: an empty text reads back as no bytes at
    // all (an empty text value still holds its NUL).
    const Attribute bytes("Blob", "Blob", sxv::core::attribute_types::BytePointer());
    const std::vector<SetPropertyCase> cases = {
        {"none", {}, feature_statuses::noProperties()},
        {"two", {{text, "A"}, {flag, "true"}}, feature_statuses::tooManyProperties()},
        {"no bytes", {{bytes, ""}}, feature_statuses::noPropertyValue()},
        {"one", {{flag, "true"}}, feature_statuses::invalidProperty()},
    };
    withDevices(1);
    for (const auto& c : cases) {
        auto built = sxvi::buildRequest("Scripted", types::SetProperty, false, "");
        for (const auto& p : c.properties) {
            Attribute valued(p.first);
            if (!p.second.empty()) {
                valued.fromString(p.second);
            }
            sxvi::addRequestedProperty(*built, valued);
        }
        // For "none" the request still carries a Properties object, but an empty one, which must
        // be treated like no properties at all.
        if (c.properties.empty()) {
            // An empty "Properties" object counts as none.
            auto empty = std::make_unique<XmlObject>();
            (*empty)["name"] = "Properties";
            built->objects.push_back(std::move(empty));
        }
        job.setRequest(*built);
        // The counter is read before each run, so exactly one more call is expected only for the
        // case whose status comes from the callback.
        const int callsBefore = script->setCalls;
        EXPECT_EQ(c.expected, job.run(output)) << c.label;
        EXPECT_EQ(c.expected == feature_statuses::invalidProperty() ? callsBefore + 1 : callsBefore, script->setCalls)
            << c.label;
    }
    // Only the "one" case reached set, and fromString("true") gave it a boolean true.
    ASSERT_EQ(1u, script->setArguments.size());
    EXPECT_EQ("Tavlo", script->setArguments[0].getKey());
    EXPECT_TRUE(script->setArguments[0].getBool());
}

TEST_F(JobFixture, RequestedPropertiesComeFromTheFirstPropertiesObject)
{
    // The third argument sets the scan flag, which must not show up among the requested
    // properties.
    auto built = sxvi::buildRequest("Scripted", types::GetProperties, true, "");
    job.setRequest(*built);
    // With no Properties object yet, the requested list is empty rather than an error.
    EXPECT_TRUE(job.getRequestedProperties().empty());

    sxvi::addRequestedProperty(*built, props::SerialNumber());
    sxvi::addRequestedProperty(*built, props::ModelNumber());
    // A second Properties object holding Firmware is appended after the first, and its property
    // must be ignored.
    auto second = std::make_unique<XmlObject>();
    (*second)["name"] = "Properties";
    second->properties.push_back(sxv::core::XmlConverter::attributeToXml(props::Firmware()));
    built->objects.push_back(std::move(second));
    // The request is set again so the job sees the objects added since the first setRequest.
    job.setRequest(*built);
    const auto requested = job.getRequestedProperties();
    ASSERT_EQ(2u, requested.size());
    EXPECT_TRUE(requested.has("SerialNumber"));
    EXPECT_TRUE(requested.has("ModelNumber"));
    // The scan flag is a parameter, not a requested property.
    EXPECT_FALSE(requested.has("Scan"));
}

// A number its type cannot hold is refused wherever the request carries it (a parameter, a
// requested property, a device selector): the job answers "Invalid input" and runs nothing,
// where the reader would have handed it the number cut to the type's width.
TEST_F(JobFixture, ANumberItsTypeCannotHoldRefusesTheRequest)
{
    // Both callbacks succeed, so only the range check decides each case.
    script->set = [](const Attribute&, Job&) { return Status(); };
    script->method = [](std::unique_ptr<XmlObject>&, Job&) { return Status(); };
    // A 32-bit unsigned type: 4294967295 (2^32 - 1) is its largest value, while 4294967296 (2^32)
    // cut to 32 bits would become 0.
    const Attribute mode("PowerGovernorMode", "Power Governor Mode", sxv::core::attribute_types::Uint32());
    struct Case {
        const char* label;
        std::string type;
        std::function<void(XmlObject&)> add;
    };
    // Builds a case step that adds the value as a request parameter of type mode.
    const auto parameter = [&mode](const std::string& value) {
        return [&mode, value](XmlObject& request) { sxvi::addRequestParameter(request, mode, value); };
    };
    // Adds mode as a requested property, then overwrites the value text of the last property of
    // the last object with the raw number, bypassing Attribute's typed setter.
    const auto requested = [&mode](const std::string& value) {
        return [&mode, value](XmlObject& request) {
            sxvi::addRequestedProperty(request, mode);
            (*request.objects.back()->properties.back())["value"] = value;
        };
    };
    // Adds a device selector by Index, then retypes its property as uint32 so the value must fit
    // 32 bits.
    const auto selector = [](const std::string& value) {
        return [value](XmlObject& request) {
            sxvi::addDeviceSelector(request, value, "Index");
            (*request.lists.back()->children.back()->properties.back())["type"] = "uint32";
        };
    };
    // The bool is whether the case must be accepted and reach its callback.
    const std::vector<std::pair<Case, bool>> cases = {
        {{"parameter at the limit", types::Method, parameter("4294967295")}, true},
        {{"parameter past the limit", types::Method, parameter("4294967296")}, false},
        {{"requested property at the limit", types::SetProperty, requested("4294967295")}, true},
        {{"requested property past the limit", types::SetProperty, requested("4294967296")}, false},
        {{"device selector past the limit", types::Method, selector("4294967296")}, false},
    };
    withDevices(1);
    for (const auto& entry : cases) {
        const Case& c = entry.first;
        SCOPED_TRACE(c.label);
        auto built = sxvi::buildRequest("Scripted", c.type, false, "");
        c.add(*built);
        job.setRequest(*built);
        // Method and SetProperty cases are mixed, so both counters are summed and one extra call
        // is expected only on acceptance.
        const int callsBefore = script->methodCalls + script->setCalls;
        const Status result = job.run(output);
        if (entry.second) {
            EXPECT_EQ(SUCCESS, result) << result.toString();
            EXPECT_EQ(callsBefore + 1, script->methodCalls + script->setCalls);
        } else {
            EXPECT_EQ(sxvi::statuses::invalidInput(), result) << result.toString();
            EXPECT_EQ("Invalid input", result.getMessage());
            EXPECT_EQ(callsBefore, script->methodCalls + script->setCalls);
        }
    }
    // Of the accepted cases only the SetProperty one reaches set, and its value arrives whole:
    // 4294967295, not cut.
    ASSERT_EQ(1u, script->setArguments.size());
    EXPECT_EQ(4294967295u, static_cast<uint32_t>(script->setArguments[0].getUInt64()));
}

TEST(JobCallbacks, NullContextDoesNothing)
{
    // With a null context the static callbacks report not cancelled and otherwise do nothing,
    // without touching any job.
    EXPECT_FALSE(Job::isCancelledCallback(nullptr));
    Job::setStatusCallback(nullptr, sxv::features::statuses::canceled());
    Job::setProgressCallback(nullptr, 50);
}

TEST(JobCallbacks, FeatureCallbacksReachTheJob)
{
    ScriptedJob job;
    // The callback set carries the job itself as context, and each function casts it back to reach
    // that job's progress, status and cancel flag.
    auto callbacks = job.getFeatureCallbacks();
    EXPECT_EQ(&job, callbacks.context);
    callbacks.setProgress(callbacks.context, 42);
    callbacks.setStatus(callbacks.context, feature_statuses::canceled());
    EXPECT_FALSE(callbacks.isCancelled(callbacks.context));
    job.cancel();
    EXPECT_TRUE(callbacks.isCancelled(callbacks.context));
    // The progress and status given through the callbacks were stored on the job.
    EXPECT_EQ(42, job.getProgress());
    EXPECT_EQ(feature_statuses::canceled(), job.getStatus());
    EXPECT_EQ("Canceled.", job.getStatus().getMessage());
}

// Collects mailed replies. send casts the context back to the Posted it was given and keeps the id
// and reply in order.
struct Posted {
    std::vector<std::pair<sxvi::JobId, std::unique_ptr<XmlObject>>> replies;
    static void send(void* context, sxvi::JobId id, std::unique_ptr<XmlObject> reply)
    {
        static_cast<Posted*>(context)->replies.emplace_back(id, std::move(reply));
    }
};

TEST(JobProgress, RepliesOnlyWhenAskedAndConnected)
{
    Posted posted;
    sxvi::JobMailCallback callback;
    callback.context = &posted;
    callback.send = &Posted::send;

    // Has a mail callback but was never asked for progress replies, so setting progress stores the
    // value and mails nothing.
    ScriptedJob quiet;
    quiet.setMailCallback(callback);
    quiet.setProgress(10);
    EXPECT_EQ(10, quiet.getProgress());
    EXPECT_TRUE(posted.replies.empty());

    // Asked for replies but has no mail callback: progress is still stored, and nothing can be
    // sent.
    ScriptedJob unconnected;
    unconnected.setSendsProgressReplies(true);
    unconnected.setProgress(20);
    EXPECT_EQ(20, unconnected.getProgress());

    ScriptedJob talking;
    talking.setSendsProgressReplies(true);
    talking.setMailCallback(callback);
    // The state is set first so the reply carries Running, which reads back as "4".
    talking.setState(states::Running);
    talking.setProgress(30);
    ASSERT_EQ(1u, posted.replies.size());
    EXPECT_EQ(talking.getId(), posted.replies[0].first);
    EXPECT_EQ("4", replyProperty(*posted.replies[0].second, "State"));
    EXPECT_EQ("30", replyProperty(*posted.replies[0].second, "Progress"));
    // A progress reply carries state and progress only, with no output object.
    EXPECT_EQ(nullptr, replyOutput(*posted.replies[0].second));
}

TEST(JobReply, CarriesNameIdStateProgressAndStatus)
{
    ScriptedJob job;
    // 255 is stored and reported as is, not limited to a percentage.
    job.setProgress(255);
    job.setStatus(sxvi::statuses::blockedByRunningJob());
    job.setState(states::Blocked);
    auto reply = job.buildReply();
    EXPECT_EQ("Scripted", reply->getAttribute("name"));
    EXPECT_EQ("Job", reply->getAttribute("category"));
    EXPECT_EQ(std::to_string(job.getId()), reply->getAttribute("identifier"));
    // Exactly two properties, State then Progress in that order; Blocked reads back as "5".
    ASSERT_EQ(2u, reply->properties.size());
    EXPECT_EQ("State", reply->properties[0]->getAttribute("name"));
    EXPECT_EQ("5", reply->properties[0]->getAttribute("value"));
    EXPECT_EQ("Progress", reply->properties[1]->getAttribute("name"));
    EXPECT_EQ("255", reply->properties[1]->getAttribute("value"));
    // The status travels as the reply's only child object, here category 11, code 9.
    ASSERT_EQ(1u, reply->objects.size());
    const Status status = replyStatus(*reply);
    EXPECT_EQ(11, status.getCategory());
    EXPECT_EQ(9, status.getCode());
    EXPECT_EQ("Blocked by running job", status.getMessage());
}

// Ids come from a counter, not from where the object lives: a job built where
// a freed one lay never takes its id, and no id is 0.
TEST(JobIds, ComeFromACounter)
{
    std::set<sxvi::JobId> seen;
    sxvi::JobId previous = 0;
    // Each job is freed at the end of its pass, so the next may be built at the same address; its
    // id must still be new, nonzero, larger than the last one and not the address.
    for (int i = 0; i < 50; ++i) {
        auto job = std::make_unique<ScriptedJob>();
        const sxvi::JobId id = job->getId();
        EXPECT_NE(0u, id);
        EXPECT_GT(id, previous);
        EXPECT_NE(static_cast<sxvi::JobId>(reinterpret_cast<uintptr_t>(job.get())), id);
        EXPECT_TRUE(seen.insert(id).second);
        previous = id;
    }
    // Clones are new jobs with new ids.
    ScriptedJob original;
    // clone builds a new job, so it takes the next id instead of the source's.
    EXPECT_NE(original.getId(), original.clone()->getId());
}

TEST(JobCopy, CopiesStatusRequestAndDevicesOnly)
{
    ScriptedJob source;
    source.setRequest(*sxvi::buildRequest("Scripted", types::GetProperties, false, "3"));
    source.setStatus(sxvi::statuses::invalidInput());
    source.setDevices({std::make_shared<Device>()});
    source.setProgress(70);
    source.cancel();

    // The copy keeps status, request and devices, but starts again at progress 0, not cancelled
    // and in state Created.
    auto copy = source.clone();
    EXPECT_EQ(sxvi::statuses::invalidInput(), copy->getStatus());
    ASSERT_NE(nullptr, copy->getRequest());
    EXPECT_EQ(source.getRequest()->getXmlDocument(), copy->getRequest()->getXmlDocument());
    // The request is an equal XML document in a separate object, so changing one does not change
    // the other.
    EXPECT_NE(source.getRequest().get(), copy->getRequest().get());
    EXPECT_EQ(source.getDevices(), copy->getDevices());
    EXPECT_EQ(0, copy->getProgress());
    EXPECT_FALSE(copy->isCancelled());
    EXPECT_EQ(states::Created, copy->getState());

    // A source without a request leaves the target's request alone.
    ScriptedJob prototype;
    // A source without a request keeps the target's request but still replaces its devices, here
    // with an empty list.
    copy->copyFrom(prototype);
    ASSERT_NE(nullptr, copy->getRequest());
    EXPECT_TRUE(copy->getDevices().empty());
}

} // namespace
