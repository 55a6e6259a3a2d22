#include <can/layout/CanMessageSignalRef.h>

#include <can/dbc/Database.h>

#include "zarn/domain/CanEndian.h"

namespace can {

CanMessageSignalRef::CanMessageSignalRef(const sdb::signal* signal)
{
    if (signal != nullptr)
        signal_ = signal;
}

CanMessageSignalRef::CanMessageSignalRef(const CanSetupSignal& signal)
{
    if (!signal.isEmpty())
        signal_ = signal;
}

const sdb::signal* CanMessageSignalRef::dbcSignal() const noexcept
{
    const auto* dbc = std::get_if<const sdb::signal*>(&signal_);
    return dbc != nullptr ? *dbc : nullptr;
}

const CanSetupSignal* CanMessageSignalRef::setupSignal() const noexcept
{
    return std::get_if<CanSetupSignal>(&signal_);
}

zarn::String CanMessageSignalRef::name() const
{
    if (const sdb::signal* dbc = dbcSignal())
        return zarn::fromUtf8(dbc->info().name);
    if (const CanSetupSignal* setup = setupSignal())
        return setup->name();
    return {};
}

zarn::String CanMessageSignalRef::comment() const
{
    if (const sdb::signal* dbc = dbcSignal())
        return zarn::fromUtf8(dbc->info().comment);
    if (const CanSetupSignal* setup = setupSignal())
        return setup->comment();
    return {};
}

zarn::String CanMessageSignalRef::tooltip() const
{
    zarn::String text = name();
    const zarn::String note = comment();
    if (!note.empty())
        text += u"\n\n" + note;
    return text;
}

bool CanMessageSignalRef::isBigEndian() const
{
    if (const sdb::signal* dbc = dbcSignal())
        return dbc->info().big_endian;
    if (const CanSetupSignal* setup = setupSignal())
        return setup->byteOrder() == zarn::CanEndian::Motorola;
    return false;
}

int32_t CanMessageSignalRef::length() const
{
    if (const sdb::signal* dbc = dbcSignal())
        return dbc->info().length;
    if (const CanSetupSignal* setup = setupSignal())
        return setup->bitLength();
    return 0;
}

int32_t CanMessageSignalRef::startBit() const
{
    if (const sdb::signal* dbc = dbcSignal())
        return zarn::motorolaStartBitToOther(dbc->info().start_bit, dbc->info().length,
                                             dbc->info().big_endian ? 1 : 0);
    if (const CanSetupSignal* setup = setupSignal())
        return setup->bitOffset();
    return 0;
}

CanBitRange CanMessageSignalRef::range() const
{
    return {startBit(), length(), isBigEndian() ? 1 : 0};
}

bool operator==(const CanMessageSignalRef& a, const CanMessageSignalRef& b) noexcept
{
    if (a.signal_.index() != b.signal_.index())
        return false;
    if (const CanSetupSignal* setup = a.setupSignal())
        return setup->channelItem().get() == b.setupSignal()->channelItem().get();
    return a.dbcSignal() == b.dbcSignal();
}

} // namespace can
