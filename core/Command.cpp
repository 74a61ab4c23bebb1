#include "core/Command.h"

namespace sxv {
namespace core {

Command::Command(const std::string& commandSetName, const std::string& commandName)
    : commandSetName(commandSetName), commandName(commandName)
{
}

Command::~Command() = default;

void Command::copyFrom(const Command& other)
{
    commandSetName = other.getCommandSetName();
    commandName = other.getCommandName();
}

std::string Command::getCommandSetName() const
{
    return commandSetName;
}

std::string Command::getCommandName() const
{
    return commandName;
}

Payload Command::copyBuffer(const Payload& source)
{
    if (source.data() == nullptr) {
        return Payload();
    }
    return Payload(source.data(), source.size());
}

QueueableCommand::QueueableCommand(const std::string& commandSetName, const std::string& commandName)
    : Command(commandSetName, commandName)
{
}

QueueableCommand::~QueueableCommand()
{
    queueParameters.data = Payload();
}

void QueueableCommand::copyFrom(const QueueableCommand& other)
{
    const QueueParameters& source = other.getQueueParameters();
    // context and callback are copied as they are, so a clone calls back the
    // same owner. The output bytes get a buffer of their own: the record of a
    // clone must not change when the source's record is written later.
    queueParameters.context = source.context;
    queueParameters.callback = source.callback;
    queueParameters.statusCode = source.statusCode;
    queueParameters.data = copyBuffer(source.data);
    queueParameters.spare1 = source.spare1;
    queueParameters.bytesTransferred = source.bytesTransferred;
    queueParameters.duration = source.duration;
    queueParameters.spare2 = source.spare2;
    Command::copyFrom(other);
}

QueueableCommand::QueueParameters& QueueableCommand::getQueueParameters()
{
    return queueParameters;
}

const QueueableCommand::QueueParameters& QueueableCommand::getQueueParameters() const
{
    return queueParameters;
}

void QueueableCommand::setQueueParameters(const QueueParameters& parameters)
{
    queueParameters = parameters;
}

} // namespace core
} // namespace sxv
