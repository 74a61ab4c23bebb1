/*
 * Creates connections on device nodes and command paths by name. createCommandPath walks a fixed
 * table that pairs a pointer to each path class's name with an instantiation of make, and builds
 * the first match on the given connection. createNodeConnection chooses between two connection
 * classes by a flag.
 */
#include "command_paths/common/factory/PathFactory.h"

#include "command_paths/common/ata/command_path_ata_lsi/CommandPath_ATA_LSI.h"
#include "command_paths/common/scsi/command_path_scsi_lsi/CommandPath_SCSI_LSI.h"
#include "command_paths/linux/ata/command_path_ata_scsi_sg/CommandPath_ATA_SCSI_SG.h"
#include "command_paths/linux/block/command_path_block/CommandPath_Block.h"
#include "command_paths/linux/nvme/command_path_nvme/CommandPath_NVME.h"
#include "command_paths/linux/oc_ssd/command_path_oc_ssd/CommandPath_OC_SSD.h"
#include "command_paths/linux/scsi/command_path_scsi_sg/CommandPath_SCSI_SG.h"
#include "connections/linux/connection_path/Connection_Path.h"
#include "connections/linux/connection_path_vomu/Connection_Path_VOMU.h"

namespace sxv {
namespace command_paths {
namespace factory {

namespace {

// Every instantiation has the same signature, so each path class fits the Maker table's function
// pointer.
template <class Path>
std::shared_ptr<core::CommandPath> make(const std::shared_ptr<core::Connection>& connection)
{
    return std::make_shared<Path>(connection);
}

struct Maker {
    // Points at the path's own name constant, which is compared by value at lookup time.
    const std::string* name;
    std::shared_ptr<core::CommandPath> (*create)(const std::shared_ptr<core::Connection>&);
};

// The eight entries are searched in order, so a name matches the first entry that carries it.
const Maker makers[] = {
    {&nvme::commandPathName, &make<nvme::CommandPath>},
    {&nvme_namespace::commandPathName, &make<nvme_namespace::CommandPath>},
    {&scsi::sg::commandPathName, &make<scsi::sg::CommandPath>},
    {&ata::scsi_sg::commandPathName, &make<ata::scsi_sg::CommandPath>},
    {&block::commandPathName, &make<block::CommandPath>},
    {&oc_ssd::commandPathName, &make<oc_ssd::CommandPath>},
    {&scsi::lsi::commandPathName, &make<scsi::lsi::CommandPath>},
    {&ata::lsi::commandPathName, &make<ata::lsi::CommandPath>},
};

} // namespace

std::shared_ptr<core::Connection> createNodeConnection(const std::string& devicePath, bool socket)
{
    if (socket) {
        return std::make_shared<connections::path_vomu::Connection>(devicePath);
    }
    return std::make_shared<connections::path::Connection>(devicePath);
}

std::shared_ptr<core::CommandPath> createCommandPath(const std::string& pathName,
                                                     const std::shared_ptr<core::Connection>& connection)
{
    for (const Maker& maker : makers) {
        if (*maker.name == pathName) {
            return maker.create(connection);
        }
    }
    // An unknown name yields a null pointer, which callers must check before use.
    return std::shared_ptr<core::CommandPath>();
}

} // namespace factory
} // namespace command_paths
} // namespace sxv
