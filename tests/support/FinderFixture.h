#pragma once

// The common ground of the finder tests: a fake host tree with "/dev", a fake platform over
// it handed to the finder under test, a scan into a fresh list and the device paths found.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/Properties.h"
#include "tests/support/DiscoveryFakes.h"

namespace testsupport {

template <class Finder>
class FinderFixture : public ::testing::Test {
protected:
    using Devices = std::vector<std::unique_ptr<sxv::core::Device>>;

    FinderFixture() : platform(std::make_shared<FakePlatform>(tree.root))
    {
        tree.directory("/dev");
        finder.setPlatform(platform);
    }

    Devices scan()
    {
        Devices devices;
        finder.scan(devices);
        return devices;
    }
    static std::vector<std::string> paths(const Devices& devices)
    {
        std::vector<std::string> result;
        for (const auto& device : devices) {
            result.push_back(device->getAttributes().getString(sxv::core::properties::DevicePath()));
        }
        return result;
    }

    FakeTree tree;
    std::shared_ptr<FakePlatform> platform;
    Finder finder;
};

} // namespace testsupport
