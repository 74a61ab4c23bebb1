/*
 * Checks that each registered path name yields an object of exactly the expected class. That
 * object must report the same name and hold the connection it was given, while an unknown name
 * yields an empty pointer. A second test checks that createNodeConnection picks a plain node
 * connection or a socket-style one by its boolean flag, and returns both still closed.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "command_paths/common/ata/command_path_ata_lsi/CommandPath_ATA_LSI.h"
#include "command_paths/common/factory/PathFactory.h"
#include "command_paths/common/scsi/command_path_scsi_lsi/CommandPath_SCSI_LSI.h"
#include "command_paths/linux/ata/command_path_ata_scsi_sg/CommandPath_ATA_SCSI_SG.h"
#include "command_paths/linux/block/command_path_block/CommandPath_Block.h"
#include "command_paths/linux/nvme/command_path_nvme/CommandPath_NVME.h"
#include "command_paths/linux/oc_ssd/command_path_oc_ssd/CommandPath_OC_SSD.h"
#include "command_paths/linux/scsi/command_path_scsi_sg/CommandPath_SCSI_SG.h"
#include "connections/linux/connection_path/Connection_Path.h"
#include "connections/linux/connection_path_vomu/Connection_Path_VOMU.h"

using namespace sxv;
namespace factory = sxv::command_paths::factory;

TEST(PathFactory, EveryPathNameMakesItsClassOnTheConnection)
{
    struct Case {
        const char* name;
        const std::type_info& type;
    };
    const Case cases[] = {
        {"nvme", typeid(command_paths::nvme::CommandPath)},
        {"nvme_namespace", typeid(command_paths::nvme_namespace::CommandPath)},
        {"scsi::sg", typeid(command_paths::scsi::sg::CommandPath)},
        {"ata::scsi_sg", typeid(command_paths::ata::scsi_sg::CommandPath)},
        {"block::linux", typeid(command_paths::block::CommandPath)},
        {"oc_ssd", typeid(command_paths::oc_ssd::CommandPath)},
        {"scsi::lsi", typeid(command_paths::scsi::lsi::CommandPath)},
        {"ata::lsi", typeid(command_paths::ata::lsi::CommandPath)},
    };
    // The connection is built but never opened, so building a path needs no open node, and every
    // path must hand back this very pointer.
    const std::shared_ptr<core::Connection> connection = factory::createNodeConnection("/dev/sg0", false);
    for (const Case& c : cases) {
        const std::shared_ptr<core::CommandPath> path = factory::createCommandPath(c.name, connection);
        ASSERT_TRUE(path) << c.name;
        EXPECT_EQ(c.name, path->getName());
        // typeid on the dereferenced pointer gives the dynamic type, so a base or derived class of
        // the expected one would fail.
        EXPECT_TRUE(typeid(*path) == c.type) << c.name;
        EXPECT_EQ(connection, path->getConnection());
    }
    // A name that shares a known prefix is not matched loosely: the factory returns null.
    EXPECT_FALSE(factory::createCommandPath("scsi::unknown", connection));
}

TEST(PathFactory, NodeConnectionsByKind)
{
    const std::shared_ptr<core::Connection> file = factory::createNodeConnection("/dev/nvme0", false);
    const std::shared_ptr<core::Connection> socket = factory::createNodeConnection("/var/tmp/vomu/dev/nvme0", true);
    EXPECT_TRUE(typeid(*file) == typeid(connections::path::Connection));
    EXPECT_TRUE(typeid(*socket) == typeid(connections::path_vomu::Connection));
    EXPECT_FALSE(file->isOpen());
    EXPECT_FALSE(socket->isOpen());
}
