/*
 * Holds a named set of channel definitions and functions, and copies it to another library either
 * by sharing the definitions or by cloning them.
 */
#include "qmr/program/MathLibrary.h"

#include <algorithm>
#include <utility>

namespace qmr {

MathLibrary::MathLibrary()
{
    zarn::uuidCreate(uuid_);
}

MathLibrary::~MathLibrary() = default;

bool MathLibrary::addChannelInfo(LogChannelInfo::Ptr definition)
{
    if (std::find(channels.begin(), channels.end(), definition) != channels.end())
        return false;
    channels.push_back(std::move(definition));
    return true;
}

void MathLibrary::cloneChannels(std::vector<LogChannelInfo::Ptr>& out) const
{
    // Null entries stay null, so the clones match the originals in number and order.
    for (const LogChannelInfo::Ptr& definition : channels)
        out.push_back(definition ? definition->clone() : LogChannelInfo::Ptr());
}

bool MathLibrary::hasChannel(const LogChannelInfo::Ptr& definition) const
{
    return std::find(channels.begin(), channels.end(), definition) != channels.end();
}

void MathLibrary::removeChannel(const LogChannelInfo::Ptr& definition)
{
    std::erase(channels, definition);
}

void MathLibrary::clearChannels()
{
    channels.clear();
}

// Both libraries refer to the same definitions afterwards; uuid_ keeps its own value.
void MathLibrary::assign(const MathLibrary& other)
{
    name = other.name;
    if (&other == this)
        return;
    channels = other.channels;
    functions = other.functions;
}

void MathLibrary::assignDeep(const MathLibrary& other)
{
    name = other.name;
    std::vector<LogChannelInfo::Ptr> clones;
    // Cloned into a separate list first, so that appending is sound even when other is this
    // library: three channels then become six.
    other.cloneChannels(clones);
    channels.insert(channels.end(), clones.begin(), clones.end());
    if (&other != this)
        functions = other.functions;
}

} // namespace qmr
