// The bounded pool behind side-by-side drive work, and how the device manager splits its
// devices into turns that share no command path or connection.
#include "core/Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/Device.h"
#include "core/DeviceManager.h"
#include "tests/support/CoreFakes.h"

namespace {

namespace workers = sxv::core::workers;
using sxv::core::Device;
using sxv::core::DeviceManager;

// Asking for 0 means the default limit. The result is then capped by the item count and never
// drops below 1, so 3 items with 0 asked give 3, and 0 items with 4 asked give 1.
TEST(Workers, CountIsBoundedByItemsAndLimit)
{
    struct Case {
        std::size_t items, asked, expected;
    };
    const Case cases[] = {
        {0, 0, 1},   {1, 0, 1},     {3, 0, 3},  {100, 0, workers::DEFAULT_LIMIT},
        {100, 1, 1}, {100, 20, 20}, {5, 20, 5}, {0, 4, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, workers::count(c.items, c.asked)) << c.items << " items, " << c.asked << " asked";
    }
}

// With one worker, forEach acts as a plain loop: the indexes run in order, and each call runs on
// the thread that called forEach.
TEST(Workers, OneWorkerRunsInOrderOnTheCallingThread)
{
    std::vector<std::size_t> order;
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    workers::forEach(5, 1, [&](std::size_t index) {
        order.push_back(index);
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
    });
    EXPECT_EQ((std::vector<std::size_t>{0, 1, 2, 3, 4}), order);
    EXPECT_FALSE(elsewhere);
}

TEST(Workers, ManyWorkersRunEveryIndexOnceSideBySide)
{
    const std::size_t items = 40;
    std::vector<int> calls(items, 0);
    std::atomic<int> inFlight{0};
    std::atomic<int> most{0};
    workers::forEach(items, 6, [&](std::size_t index) {
        // Tracks the peak number of calls running at once. compare_exchange_weak reloads seen when
        // it fails, so the loop ends once the stored peak is at least now.
        const int now = ++inFlight;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // The pause keeps calls overlapping, so a pool that really runs side by side shows a peak
        // above 1.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++calls[index];
        --inFlight;
    });
    EXPECT_EQ(std::vector<int>(items, 1), calls);
    EXPECT_GT(most.load(), 1);
    EXPECT_LE(most.load(), 6);
    // Zero items with six workers asked still leads to no call at all.
    workers::forEach(0, 6, [](std::size_t) { FAIL() << "no item, no call"; });
}

TEST(Workers, AFailingTaskLetsTheOthersRunThenItsErrorIsThrown)
{
    // The same eight items, with indexes 2 and 5 failing, run once as a plain loop and once across
    // four workers.
    for (std::size_t asked : {1u, 4u}) {
        std::atomic<int> ran{0};
        try {
            workers::forEach(8, asked, [&](std::size_t index) {
                ++ran;
                if (index == 5 || index == 2) {
                    throw std::runtime_error("task " + std::to_string(index));
                }
            });
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& error) {
            if (asked == 1) {
                // A plain loop stops at the first failure.
                EXPECT_STREQ("task 2", error.what());
                EXPECT_EQ(3, ran.load());
            } else {
                // Across workers every index still runs. The error thrown is the one from index 2,
                // even in a run where index 5 fails first.
                EXPECT_STREQ("task 2", error.what());
                EXPECT_EQ(8, ran.load());
            }
        }
    }
}

// Builds a device holding the given command path objects, which other devices may share.
std::shared_ptr<Device> deviceWith(const std::vector<std::shared_ptr<sxv::core::CommandPath>>& paths)
{
    auto device = std::make_shared<Device>();
    for (const auto& path : paths) {
        device->addCommandPath(path);
    }
    return device;
}

// Devices fall into one turn when they hold the same command path object or paths over the same
// connection, either directly or through a chain of such links. Turns are listed by their lowest
// device, with indexes ascending; a device with no path gets a turn of its own.
TEST(IdentificationTurns, DevicesSharingAPathOrConnectionShareATurn)
{
    using testsupport::FakeCommandPath;
    using testsupport::FakeConnection;
    auto controller = std::make_shared<FakeCommandPath>(std::make_shared<FakeConnection>(), "nvme");
    auto sharedConnection = std::make_shared<FakeConnection>();
    auto volumePath = std::make_shared<FakeCommandPath>(std::make_shared<FakeConnection>(), "raid");

    std::vector<std::shared_ptr<Device>> devices;
    devices.push_back(deviceWith(
        {controller, std::make_shared<FakeCommandPath>(std::make_shared<FakeConnection>(), "nvme_namespace")})); // 0
    devices.push_back(deviceWith({std::make_shared<FakeCommandPath>()}));                      // 1: alone
    devices.push_back(deviceWith({std::make_shared<FakeCommandPath>(sharedConnection, "a")})); // 2
    devices.push_back(deviceWith({controller}));                                               // 3: with 0
    devices.push_back(deviceWith({std::make_shared<FakeCommandPath>(sharedConnection, "b")})); // 4: with 2
    devices.push_back(deviceWith({}));                                                         // 5: no path
    // 6: a volume whose member runs through a path of device 1.
    devices.push_back(deviceWith({volumePath}));
    Device member;
    // The member reuses device 1's first path object. As a child of device 6 it links 6 to 1, and
    // device 7 shares volumePath with 6, so all three end up in one turn.
    member.addCommandPath(devices[1]->getCommandPaths().begin()->second);
    devices[6]->addChildDevice(member);
    devices.push_back(deviceWith({volumePath})); // 7: the volume's path again: joins 1 through 6

    const std::vector<std::vector<std::size_t>> expected = {{0, 3}, {1, 6, 7}, {2, 4}, {5}};
    EXPECT_EQ(expected, DeviceManager::identificationTurns(devices));
    EXPECT_TRUE(DeviceManager::identificationTurns({}).empty());
}

} // namespace
