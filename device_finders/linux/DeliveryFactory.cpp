/*
 * Forwards both calls to the shared path factory; createCommandPath also logs at debug level when
 * no path of the requested name exists, and returns the result unchanged either way.
 */
#include "device_finders/linux/DeliveryFactory.h"

#include "command_paths/common/factory/PathFactory.h"
#include "core/Logging.h"

namespace sxv {
namespace device_finders {

std::shared_ptr<core::Connection> createNodeConnection(const std::string& devicePath, bool socket)
{
    return command_paths::factory::createNodeConnection(devicePath, socket);
}

std::shared_ptr<core::CommandPath> createCommandPath(const std::string& pathName,
                                                     const std::shared_ptr<core::Connection>& connection)
{
    std::shared_ptr<core::CommandPath> path = command_paths::factory::createCommandPath(pathName, connection);
    if (!path) {
        SXV_LOG_DEBUG << "No command path available named " << pathName;
    }
    return path;
}

} // namespace device_finders
} // namespace sxv
