#include "qmr/program/MathLibrary.h"

#include <algorithm>
#include <utility>

namespace qmr {

MathLibrary::MathLibrary() = default;

MathLibrary::~MathLibrary() = default;

bool MathLibrary::addChannelInfo(LogChannelInfo::Ptr definition)
{
    if (std::find(channels_.begin(), channels_.end(), definition) != channels_.end())
        return false;
    channels_.push_back(std::move(definition));
    return true;
}

} // namespace qmr
