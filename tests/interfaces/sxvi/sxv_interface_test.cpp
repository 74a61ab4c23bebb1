/*
 * Exercises SXVInterface, which takes XML requests, selects devices for the named job, runs the
 * job, and stores a reply per job id for getMail. The synchronous tests check reply shape, status
 * codes, device selection by index or serial, scans, product filtering, and the pairing of
 * dual-controller halves by serial prefix and product. The threaded tests build the interface with
 * false, register a gated exclusive job next to a plain one, and record replies through a mail
 * listener. Jobs reach devices only after a scan or addDevice. The gate must be opened before the
 * interface is destroyed, since destruction waits for running jobs.
 */
#include "interfaces/sxvi/interface/SXVInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/product_identifiers/ProductNames.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "tests/interfaces/sxvi/JobFakes.h"
#include "tests/support/CoreFakes.h"

namespace {

using namespace jobtest;
namespace sxvi = sxv::interfaces::sxvi;
namespace states = sxvi::job_states;
namespace types = sxvi::xml::tags::types;
namespace props = sxv::core::properties;
namespace products = sxv::features::product_identifiers::tavlo_ssd::products;
using sxvi::JobId;
using sxvi::SXVInterface;

// A default Status, used as the success value that calls are compared with.
const Status SUCCESS;

// Builds one Device selector object. Each pair becomes a string attribute property, named by the
// first element and holding the second as its value.
std::unique_ptr<XmlObject> selectorObject(const std::vector<std::pair<std::string, std::string>>& selectors)
{
    auto device = std::make_unique<XmlObject>();
    (*device)["name"] = "Device";
    for (const auto& s : selectors) {
        auto p = std::make_unique<sxv::core::xml::XmlProperty>();
        (*p)["name"] = s.first;
        (*p)["value"] = s.second;
        (*p)["category"] = "attribute";
        (*p)["type"] = "string";
        device->properties.push_back(std::move(p));
    }
    return device;
}

// A synchronous interface with two drives and a scripted job "Scripted".
struct SyncFixture : ::testing::Test {
    // true makes the interface synchronous: the send helper fetches the reply right after
    // sendRequest and expects it to be there.
    SXVInterface sxvi{true};
    std::shared_ptr<Script> script = std::make_shared<Script>();

    SyncFixture()
    {
        // The finder lists two drives, and the scan takes them in, so a request with no selector
        // reaches both.
        auto drives = std::make_shared<std::vector<Device>>();
        drives->push_back(makeDrive("/dev/sg0", "SER0"));
        drives->push_back(makeDrive("/dev/sg1", "SER1"));
        sxvi.getDeviceManager().addDeviceFinder(ListFinder(drives));
        sxvi.scan();
        // The scripted job writes how many devices it received into its output.
        script->properties = [](std::unique_ptr<XmlObject>& out, Job& job) {
            (*out)["devices"] = std::to_string(job.getDevices().size());
            return Status();
        };
        sxvi.registerJob(ScriptedJob("Scripted", script));
    }

    std::unique_ptr<XmlObject> send(const XmlObject& request, JobId& id)
    {
        // sendRequest fills id with the job's id, and getMail then fetches the reply stored under
        // it.
        sxvi.sendRequest(request, id);
        std::unique_ptr<XmlObject> reply;
        EXPECT_EQ(SUCCESS, sxvi.getMail(id, reply));
        return reply;
    }
    std::unique_ptr<XmlObject> send(const XmlObject& request)
    {
        JobId id = 0;
        return send(request, id);
    }
};

TEST_F(SyncFixture, UnregisteredJobIsAnsweredUnderIdZero)
{
    JobId id = 99;
    sxvi.sendRequest(*sxvi::buildRequest("NoSuchJob", types::GetProperties, false, ""), id);
    // The id that came in as 99 is overwritten with 0.
    EXPECT_EQ(0u, id);
    std::unique_ptr<XmlObject> reply;
    EXPECT_EQ(SUCCESS, sxvi.getMail(0, reply));
    EXPECT_EQ("status", reply->getAttribute("category"));
    // The reply is itself the status object. Wrapping it as a child gives replyStatus the shape of
    // a full reply, whose first object holds the status.
    XmlObject wrapper;
    wrapper.objects.push_back(reply->clone());
    const Status status = replyStatus(wrapper);
    EXPECT_EQ(Status(11, 4, "Job not found"), status);
    EXPECT_EQ("Job not found", status.getMessage());
    EXPECT_EQ(0, script->propertiesCalls);
}

TEST_F(SyncFixture, UnknownIdGivesInvalidJobIdentifier)
{
    // The pointer starts out holding another object, and getMail replaces it with a status object
    // for the unknown id.
    std::unique_ptr<XmlObject> reply = std::make_unique<XmlObject>("old", "", "");
    const Status status = sxvi.getMail(12345, reply);
    EXPECT_EQ(Status(11, 1, "Invalid job identifier"), status);
    EXPECT_EQ("status", reply->getAttribute("category"));
}

TEST_F(SyncFixture, FinalReplyHasStateStatusAndOutput)
{
    JobId id = 0;
    auto reply = send(*sxvi::buildRequest("Scripted", types::GetProperties, false, ""), id);
    // A job that runs gets a nonzero id, written into the reply's identifier attribute.
    EXPECT_NE(0u, id);
    EXPECT_EQ(std::to_string(id), reply->getAttribute("identifier"));
    EXPECT_EQ("Scripted", reply->getAttribute("name"));
    EXPECT_EQ("7", replyProperty(*reply, "State"));
    EXPECT_EQ(SUCCESS, replyStatus(*reply));
    // The reply holds two objects: the status first, then the output.
    ASSERT_EQ(2u, reply->objects.size());
    EXPECT_EQ("status", reply->objects[0]->getAttribute("category"));
    const XmlObject* output = replyOutput(*reply);
    ASSERT_NE(nullptr, output);
    EXPECT_EQ("2", output->getAttribute("devices"));

    // The stored reply stays; each fetch is a clone of it.
    std::unique_ptr<XmlObject> again;
    EXPECT_EQ(SUCCESS, sxvi.getMail(id, again));
    EXPECT_EQ(reply->getXmlDocument(), again->getXmlDocument());
    EXPECT_NE(reply.get(), again.get());
}

TEST_F(SyncFixture, FailingJobStatusReachesTheReply)
{
    // The job writes partial output yet fails, and the reply shows the failing status.
    script->properties = [](std::unique_ptr<XmlObject>& out, Job&) {
        out->appendProperty("Partial", "", "1");
        return sxv::features::statuses::failedToRetrieveData();
    };
    auto reply = send(*sxvi::buildRequest("Scripted", types::GetProperties, false, ""));
    EXPECT_EQ(Status(10, 33, ""), replyStatus(*reply));
}

TEST_F(SyncFixture, SecondRegistrationReplacesTheFirst)
{
    // Registering under an existing name replaces the earlier job, so only the new script runs.
    auto other = std::make_shared<Script>();
    other->properties = [](std::unique_ptr<XmlObject>&, Job&) { return Status(); };
    sxvi.registerJob(ScriptedJob("Scripted", other));
    send(*sxvi::buildRequest("Scripted", types::GetProperties, false, ""));
    EXPECT_EQ(0, script->propertiesCalls);
    EXPECT_EQ(1, other->propertiesCalls);
}

struct SelectionCase {
    const char* label;
    std::function<std::unique_ptr<XmlObject>()> request;
    std::vector<std::string> serials; // the devices the job gets, in order
    bool refused;                     // 11/10 and state 8, job not run
};

TEST_F(SyncFixture, DeviceSelection)
{
    // The device argument is a single selector, an index or a serial. Serials match without regard
    // to case, so "ser0" picks SER0.
    auto request = [](const std::string& device) {
        return sxvi::buildRequest("Scripted", types::GetProperties, false, device);
    };
    // Picking SER0 once by index and once by serial gives it a single time. A request is refused
    // when it has two Devices lists, a selector with two properties or none, an empty list, or a
    // selector that matches no drive.
    const std::vector<SelectionCase> cases = {
        {"no list: every drive", [&] { return request(""); }, {"SER0", "SER1"}, false},
        {"by index", [&] { return request("1"); }, {"SER1"}, false},
        {"by serial", [&] { return request("ser0"); }, {"SER0"}, false},
        {"index matching nothing", [&] { return request("7"); }, {}, true},
        {"serial matching nothing", [&] { return request("NOPE"); }, {}, true},
        {"same drive twice",
         [&] {
             auto r = request("");
             auto list = std::make_unique<sxv::core::xml::XmlList>();
             (*list)["name"] = "Devices";
             list->children.push_back(selectorObject({{"Index", "0"}}));
             list->children.push_back(selectorObject({{"SerialNumber", "SER0"}}));
             r->lists.push_back(std::move(list));
             return r;
         },
         {"SER0"},
         false},
        {"two Devices lists",
         [&] {
             auto r = request("0");
             sxvi::addDeviceSelector(*r, "1", "Index");
             return r;
         },
         {},
         true},
        {"selector with two properties",
         [&] {
             auto r = request("");
             auto list = std::make_unique<sxv::core::xml::XmlList>();
             (*list)["name"] = "Devices";
             list->children.push_back(selectorObject({{"Index", "0"}}));
             list->children.push_back(selectorObject({{"Index", "1"}, {"SerialNumber", "SER1"}}));
             r->lists.push_back(std::move(list));
             return r;
         },
         {},
         true},
        {"selector without property",
         [&] {
             auto r = request("");
             auto list = std::make_unique<sxv::core::xml::XmlList>();
             (*list)["name"] = "Devices";
             list->children.push_back(selectorObject({}));
             r->lists.push_back(std::move(list));
             return r;
         },
         {},
         true},
        {"empty Devices list",
         [&] {
             auto r = request("");
             auto list = std::make_unique<sxv::core::xml::XmlList>();
             (*list)["name"] = "Devices";
             r->lists.push_back(std::move(list));
             return r;
         },
         {},
         true},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so devicesSeen[0] is this case's call.
        script->devicesSeen.clear();
        const int callsBefore = script->propertiesCalls;
        auto reply = send(*c.request());
        if (c.refused) {
            EXPECT_EQ(callsBefore, script->propertiesCalls) << c.label;
            EXPECT_EQ("8", replyProperty(*reply, "State")) << c.label;
            EXPECT_EQ(Status(11, 10, ""), replyStatus(*reply)) << c.label;
            ASSERT_NE(nullptr, replyOutput(*reply)) << c.label;
            // Even a refused request gets two reply objects: the status and an output.
            EXPECT_EQ(1u, reply->objects.size() - 1) << c.label;
            continue;
        }
        ASSERT_EQ(1u, script->devicesSeen.size()) << c.label;
        std::vector<std::string> serials;
        for (const auto& device : script->devicesSeen[0]) {
            serials.push_back(device->getAttributes().getString(props::SerialNumber()));
        }
        EXPECT_EQ(c.serials, serials) << c.label;
    }
}

TEST(SyncInterface, NoDeviceAndNoSelectionLeavesTheJobUnrun)
{
    // No finder and no scan, so the job has no devices and never runs. The reply holds state 2,
    // progress 0, success and an empty output.
    SXVInterface sxvi(true);
    auto script = std::make_shared<Script>();
    sxvi.registerJob(ScriptedJob("Scripted", script));
    JobId id = 0;
    sxvi.sendRequest(*sxvi::buildRequest("Scripted", types::GetProperties, false, ""), id);
    std::unique_ptr<XmlObject> reply;
    ASSERT_EQ(SUCCESS, sxvi.getMail(id, reply));
    EXPECT_EQ(0, script->propertiesCalls);
    EXPECT_EQ("2", replyProperty(*reply, "State"));
    EXPECT_EQ("0", replyProperty(*reply, "Progress"));
    EXPECT_EQ(SUCCESS, replyStatus(*reply));
    const XmlObject* output = replyOutput(*reply);
    ASSERT_NE(nullptr, output);
    EXPECT_TRUE(output->objects.empty() && output->properties.empty() && output->lists.empty());
}

TEST(SyncInterface, ProgressReplyIsReplacedByTheFinalReply)
{
    SXVInterface sxvi(true);
    sxvi.addDevice(makeDrive("/dev/sg0", "A"));
    auto script = std::make_shared<Script>();
    std::vector<std::string> statesSeen;
    // The listener below is a lambda with no captures, so it reaches the local vector through this
    // static, which is cleared at the end of the test.
    static std::vector<JobId>* heard = nullptr;
    std::vector<JobId> ids;
    heard = &ids;
    script->properties = [&](std::unique_ptr<XmlObject>&, Job& job) {
        job.setProgress(50);
        return Status();
    };
    ScriptedJob prototype("Scripted", script);
    // With progress replies on, the job's setProgress(50) posts one reply before the final one.
    prototype.setSendsProgressReplies(true);
    sxvi.registerJob(prototype);
    sxvi.addMailListener([](JobId id) { heard->push_back(id); });
    JobId id = 0;
    sxvi.sendRequest(*sxvi::buildRequest("Scripted", types::GetProperties, false, ""), id);
    // One progress reply and the final reply, both under the job's id.
    EXPECT_EQ((std::vector<JobId>{id, id}), ids);
    std::unique_ptr<XmlObject> reply;
    ASSERT_EQ(SUCCESS, sxvi.getMail(id, reply));
    EXPECT_EQ("7", replyProperty(*reply, "State"));
    EXPECT_EQ("50", replyProperty(*reply, "Progress"));
    EXPECT_NE(nullptr, replyOutput(*reply));
    heard = nullptr;
}

// Scans go through a finder that lists prepared drives.
struct ScanFixture : ::testing::Test {
    // Shared with the finder, so tests can add or clear drives between scans.
    std::shared_ptr<std::vector<Device>> drives = std::make_shared<std::vector<Device>>();
    std::unique_ptr<SXVInterface> sxvi;

    void make(bool synchronous)
    {
        // A fresh interface each time; false gives the threaded one.
        sxvi.reset(new SXVInterface(synchronous));
        sxvi->getDeviceManager().addDeviceFinder(ListFinder(drives));
    }
    std::shared_ptr<Device> bySerial(const std::string& serial) { return sxvi->getDeviceBySerialNumber(serial); }
};

TEST_F(ScanFixture, ScanRequestRescansAndDropsCommandHistory)
{
    make(true);
    Device drive = makeDrive("/dev/sg0", "A");
    // The command path and command set let the job send its FakeCommand.
    drive.addCommandPath(
        std::make_shared<testsupport::FakeCommandPath>(std::make_shared<testsupport::FakeConnection>(), "fake"));
    drive.addCommandSet("FAKE", "fake");
    drives->push_back(drive);
    auto script = std::make_shared<Script>();
    script->properties = [](std::unique_ptr<XmlObject>&, Job& job) {
        for (const auto& device : job.getDevices()) {
            device->sendCommand(testsupport::FakeCommand());
        }
        return Status();
    };
    sxvi->registerJob(ScriptedJob("Scripted", script));

    JobId id = 0;
    // No scan flag and no earlier scan: the interface holds no devices, so the job does not run.
    sxvi->sendRequest(*sxvi::buildRequest("Scripted", types::GetProperties, false, ""), id);
    EXPECT_EQ(0, script->propertiesCalls) << "no scan asked for: no devices";
    // A third argument of true asks for a scan before the job runs.
    sxvi->sendRequest(*sxvi::buildRequest("Scripted", types::GetProperties, true, ""), id);
    EXPECT_EQ(1, script->propertiesCalls);
    ASSERT_EQ(1u, sxvi->getDevices().size());
    // Commands the job sent are not in the history afterwards.
    EXPECT_EQ(0u, sxvi->getDevices()[0]->getCommandHistory().size());
}

TEST_F(ScanFixture, DualControllerHalvesArePairedByPrefixAndProduct)
{
    make(true);
    // Halves pair when the serial part before "-" matches without regard to case and both drives
    // are the same dual product. Each of the commented drives breaks one of these rules.
    drives->push_back(makeDrive("/dev/sg0", "AB12-1", products::Sunpix_X8));
    drives->push_back(makeDrive("/dev/sg1", "ab12-2", products::Sunpix_X8));
    drives->push_back(makeDrive("/dev/sg2", "AB12-3", products::Baskil));     // another product
    drives->push_back(makeDrive("/dev/sg3", "AB123-1", products::Sunpix_X8)); // longer prefix
    drives->push_back(makeDrive("/dev/sg4", "AB12X", products::Sunpix_X8));   // no "-"
    drives->push_back(makeDrive("/dev/sg5", "KP-1", products::Kalpik_X8));
    drives->push_back(makeDrive("/dev/sg6", "KP-2", products::Sunpix_X8)); // the other dual product
    sxvi->scan();

    auto partnersOf = [&](const std::string& serial) {
        std::vector<std::string> serials;
        for (const auto& d : sxvi->getPartnerDevices(bySerial(serial))) {
            serials.push_back(d->getAttributes().getString(props::SerialNumber()));
        }
        return serials;
    };
    EXPECT_EQ((std::vector<std::string>{"ab12-2"}), partnersOf("AB12-1"));
    EXPECT_EQ((std::vector<std::string>{"AB12-1"}), partnersOf("ab12-2"));
    EXPECT_TRUE(partnersOf("AB12-3").empty());
    EXPECT_TRUE(partnersOf("AB123-1").empty());
    EXPECT_TRUE(partnersOf("AB12X").empty());
    EXPECT_TRUE(partnersOf("KP-1").empty());
    // Each half also lists the other among its members.
    ASSERT_EQ(1u, bySerial("AB12-1")->getChildDevices().size());
    EXPECT_EQ("ab12-2", bySerial("AB12-1")->getChildDevices()[0]->getAttributes().getString(props::SerialNumber()));
    EXPECT_TRUE(bySerial("AB12-3")->getChildDevices().empty());
}

// The pairing must not keep devices alive: after a rescan that no longer
// finds them, the paired halves (and the paths they hold open) are freed.
TEST_F(ScanFixture, PairedDevicesAreFreedByTheNextScan)
{
    make(true);
    drives->push_back(makeDrive("/dev/sg0", "AB-1", products::Kalpik_X8));
    drives->push_back(makeDrive("/dev/sg1", "AB-2", products::Kalpik_X8));
    // Both drives' paths share one connection, so its use count shows whether any device still
    // holds a path.
    auto connection = std::make_shared<testsupport::FakeConnection>();
    for (auto& drive : *drives) {
        drive.addCommandPath(std::make_shared<testsupport::FakeCommandPath>(connection, "fake"));
    }
    sxvi->scan();
    std::weak_ptr<Device> first = bySerial("AB-1");
    std::weak_ptr<Device> second = bySerial("AB-2");
    ASSERT_FALSE(first.expired());
    ASSERT_EQ(1u, sxvi->getPartnerDevices(first.lock()).size());

    // Clearing the list and rescanning must free both paired devices, even though each links to
    // the other.
    drives->clear();
    sxvi->scan();
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
    // Only the test's own reference to the connection is left.
    EXPECT_EQ(1, connection.use_count());
}

TEST_F(ScanFixture, ProductFilterKeepsListedProducts)
{
    make(true);
    drives->push_back(makeDrive("/dev/sg0", "A", products::Baskil));
    drives->push_back(makeDrive("/dev/sg1", "B", products::Galdan));
    drives->push_back(makeDrive("/dev/sg2", "C", products::Baskil));
    // The filter matches Baskil without regard to case. Galdan is dropped and the kept drives are
    // reindexed, so C gets index 1.
    sxvi->addProductFilter("baskil");
    sxvi->scan();
    ASSERT_EQ(2u, sxvi->getDevices().size());
    EXPECT_EQ("C", sxvi->getDevices()[1]->getAttributes().getString(props::SerialNumber()));
    EXPECT_EQ(1, sxvi->getDevices()[1]->getAttributes().getInt32(props::Index()));
}

// --- Threaded mode -----------------------------------------------------------

// Waits until the condition holds, or gives up after 5 s.
bool waitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Polls every millisecond.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits until the reply of the id shows the state, or gives up after 5 s.
std::unique_ptr<XmlObject> waitForState(SXVInterface& sxvi, JobId id, const std::string& state)
{
    std::unique_ptr<XmlObject> reply;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        // A failed getMail or a different state keeps the loop polling. nullptr means the state
        // did not appear within 5 s.
        if (sxvi.getMail(id, reply) == SUCCESS && replyProperty(*reply, "State") == state) {
            return reply;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

// Every reply as it is posted: blocked replies are dropped again within
// milliseconds, so only a listener sees them reliably.
struct MailRecorder {
    // The listener is a plain static function, so what it records lives in statics, guarded by the
    // mutex because the threaded interface may call it from its own threads.
    static SXVInterface* sxvi;
    static std::mutex mutex;
    static std::vector<std::pair<JobId, std::string>> states; // id, State
    static std::vector<Status> statuses;

    // Fetches the reply just posted and records its State and status side by side, so states[i]
    // and statuses[i] belong to the same reply.
    static void listen(JobId id)
    {
        std::unique_ptr<XmlObject> reply;
        sxvi->getMail(id, reply);
        std::lock_guard<std::mutex> lock(mutex);
        states.emplace_back(id, replyProperty(*reply, "State"));
        statuses.push_back(replyStatus(*reply));
    }
    // Whether any reply of the job was posted.
    static bool posted(JobId id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& entry : states) {
            if (entry.first == id)
                return true;
        }
        return false;
    }
    // Finds the first reply of the id with that state and, when asked, copies out its status.
    static bool saw(JobId id, const std::string& state, Status* status = nullptr)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (std::size_t i = 0; i < states.size(); ++i) {
            if (states[i] == std::make_pair(id, state)) {
                if (status)
                    *status = statuses[i];
                return true;
            }
        }
        return false;
    }
};
SXVInterface* MailRecorder::sxvi = nullptr;
std::mutex MailRecorder::mutex;
std::vector<std::pair<JobId, std::string>> MailRecorder::states;
std::vector<Status> MailRecorder::statuses;

struct ThreadedFixture : ScanFixture {
    std::shared_ptr<Script> exclusiveScript = std::make_shared<Script>();
    std::shared_ptr<Script> plainScript = std::make_shared<Script>();
    // The gate holds the exclusive job inside its run until opened, which keeps its drive busy.
    Gate gate;
    std::atomic<int> plainRuns{0};
    std::atomic<int> exclusiveRuns{0};

    bool exclusiveRunning(int count = 1)
    {
        return waitFor([&] { return exclusiveRuns.load() >= count; });
    }

    void SetUp() override
    {
        drives->push_back(makeDrive("/dev/sg0", "D0"));
        drives->push_back(makeDrive("/dev/sg1", "D1"));
        // false gives the threaded interface. The scan runs before the jobs are registered.
        make(false);
        sxvi->scan();
        exclusiveScript->properties = [this](std::unique_ptr<XmlObject>&, Job&) {
            ++exclusiveRuns;
            gate.wait();
            return Status();
        };
        plainScript->properties = [this](std::unique_ptr<XmlObject>&, Job&) {
            ++plainRuns;
            return Status();
        };
        // The third argument true marks Exclusive as the job that blocks its drive.
        sxvi->registerJob(ScriptedJob("Exclusive", exclusiveScript, true));
        sxvi->registerJob(ScriptedJob("Plain", plainScript));
        {
            // The statics are reset under the lock because a new interface starts recording for
            // this test.
            std::lock_guard<std::mutex> lock(MailRecorder::mutex);
            MailRecorder::sxvi = sxvi.get();
            MailRecorder::states.clear();
            MailRecorder::statuses.clear();
        }
        sxvi->addMailListener(&MailRecorder::listen);
    }
    void TearDown() override
    {
        // Opened first because destruction waits for running jobs, so a job still held at the gate
        // would block the reset.
        gate.open();
        sxvi.reset();
    }
    JobId send(const std::string& job, const std::string& device)
    {
        JobId id = 0;
        sxvi->sendRequest(*sxvi::buildRequest(job, types::GetProperties, false, device), id);
        return id;
    }
};

TEST_F(ThreadedFixture, ExclusiveJobBlocksItsDriveOnly)
{
    const JobId exclusive = send("Exclusive", "0");
    ASSERT_TRUE(exclusiveRunning()) << "exclusive job never ran";

    const JobId blocked = send("Plain", "0");
    Status blockedStatus;
    // The blocked job's reply shows state 5 with status 11/9, and only the listener sees it
    // reliably.
    ASSERT_TRUE(waitFor([&] { return MailRecorder::saw(blocked, "5", &blockedStatus); }));
    EXPECT_EQ(Status(11, 9, ""), blockedStatus);

    const JobId other = send("Plain", "1");
    ASSERT_NE(nullptr, waitForState(*sxvi, other, "7")) << "a job on another drive must run at once";
    EXPECT_EQ(1, plainRuns.load());

    // Once the drive is free the queued job runs: its wake-up is not lost.
    gate.open();
    ASSERT_NE(nullptr, waitForState(*sxvi, exclusive, "7"));
    ASSERT_NE(nullptr, waitForState(*sxvi, blocked, "7")) << "queued job never ran";
    EXPECT_EQ(2, plainRuns.load());
}

TEST_F(ThreadedFixture, ManyQueuedJobsAllRunAfterTheExclusiveOne)
{
    send("Exclusive", "0");
    ASSERT_TRUE(exclusiveRunning());
    std::vector<JobId> queued;
    for (int i = 0; i < 8; ++i) {
        queued.push_back(send("Plain", "0"));
    }
    // Gives the queued jobs time to run wrongly while the drive is held. None may have run.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(0, plainRuns.load());
    gate.open();
    for (JobId id : queued) {
        EXPECT_NE(nullptr, waitForState(*sxvi, id, "7"));
    }
    EXPECT_EQ(8, plainRuns.load());
}

TEST_F(ThreadedFixture, PartnerHalfCountsAsTheSameDrive)
{
    // Replaces the fixture's drives with a Sunpix_X8 pair and rescans.
    drives->clear();
    drives->push_back(makeDrive("/dev/sg0", "XY-1", products::Sunpix_X8));
    drives->push_back(makeDrive("/dev/sg1", "XY-2", products::Sunpix_X8));
    sxvi->scan();
    send("Exclusive", "XY-1");
    ASSERT_TRUE(exclusiveRunning());
    // The partner half counts as the same drive, so this plain job is blocked too.
    const JobId other = send("Plain", "XY-2");
    ASSERT_TRUE(waitFor([&] { return MailRecorder::saw(other, "5"); }));
    gate.open();
    EXPECT_NE(nullptr, waitForState(*sxvi, other, "7"));
}

TEST_F(ThreadedFixture, CancelReachesTheRunningJobOnly)
{
    const JobId exclusive = send("Exclusive", "0");
    ASSERT_TRUE(exclusiveRunning());
    // Cancelling the running job's id succeeds, and an id with no job gives 11/1. The job still
    // ends in state 7 once the gate opens.
    EXPECT_EQ(SUCCESS, sxvi->cancelJob(exclusive));
    EXPECT_EQ(Status(11, 1, ""), sxvi->cancelJob(exclusive + 1000));
    gate.open();
    EXPECT_NE(nullptr, waitForState(*sxvi, exclusive, "7"));
}

TEST_F(ThreadedFixture, RepliesOfJobsThatNeverRanAreDropped)
{
    // Index 9 matches no drive.
    const JobId missing = send("Plain", "9");
    // The refusal is posted, then dropped by the watcher since the job never
    // ran; a finished job's reply stays.
    const JobId finished = send("Plain", "1");
    ASSERT_NE(nullptr, waitForState(*sxvi, finished, "7"));
    // On a busy machine the refusal can be posted after the other job finished: until it is,
    // a missing reply says nothing about dropping.
    ASSERT_TRUE(waitFor([&] { return MailRecorder::posted(missing); }));
    std::unique_ptr<XmlObject> reply;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls until the reply is gone or 5 s pass.
    while (sxvi->getMail(missing, reply) == SUCCESS && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Status(11, 1, ""), sxvi->getMail(missing, reply));
    EXPECT_EQ(SUCCESS, sxvi->getMail(finished, reply));
    // The "Job not found" reply is never dropped.
    JobId none = 1;
    // An unknown job name is answered under id 0.
    sxvi->sendRequest(*sxvi::buildRequest("Nothing", types::GetProperties, false, ""), none);
    // Gives the watcher time to drop this reply if it were going to.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(SUCCESS, sxvi->getMail(0, reply));
}

TEST(ThreadedInterface, DestructionWaitsForRunningJobs)
{
    std::atomic<bool> finished{false};
    {
        SXVInterface sxvi(false);
        sxvi.addDevice(makeDrive("/dev/sg0", "A"));
        auto script = std::make_shared<Script>();
        script->properties = [&](std::unique_ptr<XmlObject>&, Job&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            finished = true;
            return Status();
        };
        sxvi.registerJob(ScriptedJob("Slow", script));
        JobId id = 0;
        // The job sleeps 30 ms. Leaving the block destroys the interface, which must wait for the
        // job, so finished is true afterwards.
        sxvi.sendRequest(*sxvi::buildRequest("Slow", types::GetProperties, false, ""), id);
    }
    EXPECT_TRUE(finished.load());
}

} // namespace
