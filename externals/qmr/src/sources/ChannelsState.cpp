/*
 * Keeps a data source's channels in separate lists and builds the lookups over them. A change to a
 * list shows in the lookups only after rebuildIndex(), which joins the lists into all_, fills the
 * maps and the sorted names from it, and picks the base rate last, since that reads the name map.
 * The maps hold plain pointers, so all_ has to keep the channels alive for as long as the maps are
 * used.
 */
#include "qmr/sources/LogDataSource.h"

#include <algorithm>
#include <utility>

#include "qmr/time/SampleRate.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/value/EnumNameMap.h"

namespace qmr {

LogDataSource::ChannelsStateImpl::ChannelsStateImpl() = default;

// The copy shares the channels: its maps point at the same objects, which its own all_ holds as
// well. The base is default-constructed, not copied from other.
LogDataSource::ChannelsStateImpl::ChannelsStateImpl(const ChannelsStateImpl& other)
    : zarn::thread::RCObjectBase(),
      sortedNames_(other.sortedNames_),
      names_(other.names_),
      identifiers_(other.identifiers_),
      all_(other.all_),
      internal_(other.internal_),
      data_(other.data_),
      derivedMaths_(other.derivedMaths_),
      fileMaths_(other.fileMaths_),
      layer1_(other.layer1_),
      layer2_(other.layer2_),
      layer3_(other.layer3_),
      proxies_(other.proxies_),
      user_(other.user_),
      distance_(other.distance_),
      calculatedDistance_(other.calculatedDistance_),
      baseRate_(other.baseRate_),
      basePeriod_(other.basePeriod_),
      sharedEntries(other.sharedEntries),
      generation(other.generation)
{
}

LogDataSource::ChannelsStateImpl::~ChannelsStateImpl() = default;

void LogDataSource::ChannelsStateImpl::addChannel(LogChannel::Ptr channel)
{
    // A null channel is dropped, as rebuildIndex dereferences the entries unchecked.
    if (channel)
        data_.push_back(std::move(channel));
}

const LogDataSource::ChannelsStateImpl::ChannelList& LogDataSource::ChannelsStateImpl::mathsLayer(int layer) const
{
    switch (layer) {
    case 1:
        return layer1_;
    case 2:
        return layer2_;
    case 3:
        return layer3_;
    default:
        throw zarn::Exception(zarn::translate(u"There is no maths layer %0: the layers are 1, 2 and 3.").arg(layer));
    }
}

LogDataSource::ChannelsStateImpl::ChannelList& LogDataSource::ChannelsStateImpl::layerList(int layer)
{
    return const_cast<ChannelList&>(mathsLayer(layer));
}

void LogDataSource::ChannelsStateImpl::collectChannels()
{
    // The order decides which channel keeps a name shared by several.
    all_.clear();
    const auto append = [this](const ChannelList& list) { all_.insert(all_.end(), list.begin(), list.end()); };
    append(proxies_);
    append(layer3_);
    append(layer2_);
    append(internal_);
    append(data_);
    append(fileMaths_);
    append(derivedMaths_);
    if (calculatedDistance_)
        all_.push_back(calculatedDistance_);
    append(layer1_);
    append(user_);
}

void LogDataSource::ChannelsStateImpl::rebuildIndex()
{
    collectChannels();
    sortedNames_.clear();
    names_.clear();
    identifiers_.clear();
    for (const LogChannel::Ptr& channel : all_) {
        // emplace keeps the first channel that brings a name, whereas the assignments for the key
        // and, further down, for the identifier let the last one win. If proxies_ and data_ both
        // bring the lookup name Speed, the one from proxies_ stays.
        names_.emplace(channel->lookupName(), channel.get());
        const zarn::String key = channel->identifierKey();
        if (!key.empty())
            names_[key] = channel.get();
    }
    sortedNames_.reserve(names_.size());
    for (const auto& entry : names_)
        sortedNames_.push_back(entry.first);
    // firstExistingName searches with this same ordering; sorted in another way, its lower_bound
    // could miss names.
    std::stable_sort(sortedNames_.begin(), sortedNames_.end(), zarn::EnumNameLess());
    for (const LogChannel::Ptr& channel : all_)
        identifiers_[channel->identifier()] = channel.get();
    findBaseRate();
}

void LogDataSource::ChannelsStateImpl::findBaseRate()
{
    baseRate_.reset();
    basePeriod_ = kDefaultBasePeriod;
    LogChannel* fastest = nullptr;
    int64_t minimum = 0;
    // A channel without an entry in names_ cannot set the base rate. Of the periods 10000000 and
    // 1000000 the second wins, and on a tie the first one met stays. Without a candidate baseRate_
    // stays empty and basePeriod_ keeps the default.
    for (const auto& entry : names_) {
        LogChannel* channel = entry.second;
        if (channel->isDetached())
            continue;
        const LogChannelInfo::Ptr info = channel->getInfo();
        if (!info || !info->hasFlag(ChannelSettings::kEnabled))
            continue;
        const SampleRate rate = info->effectiveRate();
        if (rate.kind != SampleRate::Fixed)
            continue;
        const int64_t period = rate.periodNs();
        if (fastest == nullptr || period < minimum) {
            fastest = channel;
            minimum = period;
        }
    }
    if (fastest != nullptr) {
        baseRate_ = LogChannel::Ptr(fastest);
        basePeriod_ = minimum;
    }
}

LogChannel::Ptr LogDataSource::ChannelsStateImpl::findChannel(const zarn::String& name) const
{
    const auto found = names_.find(name);
    return found == names_.end() ? LogChannel::Ptr() : LogChannel::Ptr(found->second);
}

LogChannel::Ptr LogDataSource::ChannelsStateImpl::findByGuid(const zarn::Uuid& identifier) const
{
    const auto found = identifiers_.find(identifier);
    return found == identifiers_.end() ? LogChannel::Ptr() : LogChannel::Ptr(found->second);
}

zarn::String LogDataSource::ChannelsStateImpl::firstExistingName(const std::vector<zarn::String>& names) const
{
    // The order of names is the order of preference. What comes back is the spelling stored in the
    // index, not the one asked for, or an empty string if none is found.
    for (const zarn::String& name : names) {
        const auto found = std::lower_bound(sortedNames_.begin(), sortedNames_.end(), name, zarn::EnumNameLess());
        if (found != sortedNames_.end() && zarn::compareNamesNoCase(*found, name) == 0)
            return *found;
    }
    return {};
}

} // namespace qmr
