#include "zarncom/objects/Enumeration.h"

#include <algorithm>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/text/NumberText.h"
#include "zarncom/archive/ZinArchive.h"

namespace zarncom {

namespace {

int32_t lowBits32(const ScalarValue& value)
{
    if (value.isFloating())
        return static_cast<int32_t>(value.toDouble());
    return static_cast<int32_t>(static_cast<uint32_t>(value.payload()));
}

int16_t lowBits16(const ScalarValue& value)
{
    if (value.isFloating())
        return static_cast<int16_t>(value.toDouble());
    return static_cast<int16_t>(static_cast<uint16_t>(value.payload()));
}

// The smallest record of an entry: a text count and a 32-bit value.
constexpr size_t kSmallestEntryBytes = 8;

} // namespace

void Enumeration::accept(zarn::Visitor& visitor)
{
    if (!zarn::visitAs<Enumeration>(visitor, *this))
        ZinItem::accept(visitor);
}

ScalarValue Enumeration::stepRaw(const ScalarValue& raw, int64_t steps, const IndexVector&, ICalibration*)
{
    const int32_t i = indexOf(raw);
    if (i == -1)
        return valueAt(0);
    const int64_t last = int64_t(entries_.size()) - 1;
    return valueAt(std::clamp<int64_t>(int64_t(i) + steps, 0, last));
}

void Enumeration::formatRaw(zarn::String& text, const ScalarValue& raw, const IndexVector&, int, ICalibration*)
{
    text = textAt(indexOf(raw));
}

ScalarValue Enumeration::parseRaw(const zarn::String& text, const IndexVector&, bool* ok, ICalibration*)
{
    const int32_t i = indexOfText(text);
    if (ok != nullptr)
        *ok = i != -1;
    return valueAt(i == -1 ? 0 : i);
}

void Enumeration::rawLimits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, ICalibration* cal)
{
    if (min != nullptr)
        *min = toRaw(dataMinimum(cal), idx, cal);
    if (max != nullptr)
        *max = toRaw(dataMaximum(cal), idx, cal);
}

void Enumeration::limits(ScalarValue* min, ScalarValue* max, const IndexVector&, bool, ICalibration* cal)
{
    if (min != nullptr)
        *min = dataMinimum(cal);
    if (max != nullptr)
        *max = dataMaximum(cal);
}

uint32_t Enumeration::rawType(ICalibration*)
{
    return entries_.empty() ? ScalarValue::kS32 : entries_.front().value.code();
}

ScalarValue Enumeration::dataMaximum(ICalibration*)
{
    const Entry* greatest = nullptr;
    for (const Entry& entry : entries_)
        if (greatest == nullptr || entry.value.greaterThan(greatest->value))
            greatest = &entry;
    if (greatest == nullptr)
        return {};
    return greatest->upper.code() != ScalarValue::kEmpty ? greatest->upper : greatest->value;
}

ScalarValue Enumeration::dataMinimum(ICalibration*)
{
    const Entry* smallest = nullptr;
    for (const Entry& entry : entries_)
        if (smallest == nullptr || entry.value.lessThan(smallest->value))
            smallest = &entry;
    return smallest != nullptr ? smallest->value : ScalarValue();
}

const zarn::String& Enumeration::displayName(ICalibration*)
{
    if (name_.empty() && listIndex() != -1)
        name_ = zarn::translate(u"Enumeration %1").arg(zarn::String::number(static_cast<long long>(listIndex()) + 1));
    return name_;
}

int32_t Enumeration::indexOf(const ScalarValue& value) const noexcept
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const bool covers = entry.upper.code() != ScalarValue::kEmpty
                                ? value.greaterOrEqual(entry.value) && value.lessThan(entry.upper)
                                : value.equals(entry.value);
        if (covers)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t Enumeration::indexOfText(const zarn::String& text) const noexcept
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].text == text)
            return static_cast<int32_t>(i);
    return -1;
}

const zarn::String& Enumeration::textAt(int64_t i) const noexcept
{
    return isOutOfRange(i) ? invalidText_ : entries_[static_cast<size_t>(i)].text;
}

ScalarValue Enumeration::valueAt(int64_t i) const noexcept
{
    if (isOutOfRange(i))
        return entries_.empty() ? ScalarValue() : entries_.front().value;
    return entries_[static_cast<size_t>(i)].value;
}

void Enumeration::addEntry(const ScalarValue& value, const zarn::String& text)
{
    entries_.push_back(Entry{text, value, ScalarValue()});
}

void Enumeration::lastLongerText(zarn::String& text) const
{
    const size_t length = text.size();
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (entry->text.size() > length) {
            text = entry->text;
            return;
        }
    }
    text.assign(1, u'-');
}

void Enumeration::serializeEntry(Entry& entry, ZinArchive& archive)
{
    archive.serializeString(entry.text);
    if (archive.version() >= kZinV332) {
        entry.value.serializeTyped(archive);
        entry.upper.serializeTyped(archive);
        return;
    }
    int32_t number = archive.isReading() ? 0 : lowBits32(entry.value);
    if (!archive.isReading() && entry.upper.code() != ScalarValue::kEmpty)
        archive.warn(zarn::translate(u"Range based enumerations not supported in ZIN versions prior to 3.32"));
    archive.serialize32(&number);
    if (archive.isReading()) {
        entry.value = ScalarValue::fromSigned(number, ScalarValue::kS32);
        entry.upper = ScalarValue();
    }
}

void serializeEnumerationEntries(Enumeration& enumeration, ZinArchive& archive)
{
    std::vector<EnumerationEntry>& entries = enumeration.entries();
    if (archive.isReading()) {
        entries.clear();
        const uint32_t count = archive.readCount(kSmallestEntryBytes);
        entries.resize(count);
    } else {
        archive.writeCount(entries.size());
    }
    for (EnumerationEntry& entry : entries)
        enumeration.serializeEntry(entry, archive);
}

void Enumeration::serialize(ZinArchive& archive)
{
    const bool reading = archive.isReading();
    const int32_t version = archive.version();
    archive.serializeString(name_);
    serializeEnumerationEntries(*this, archive);
    if (version >= kZinV332)
        archive.serializeString(invalidText_);
    else if (!reading && invalidText_ != u"-")
        archive.warn(zarn::translate(u"Enumeration: invalid string not supported in ZIN versions prior to 3.32"));
    if (version >= kZinV333) {
        serializeItemRecord(archive);
        return;
    }
    if (reading)
        return;
    if (!attributes().empty())
        archive.warn(zarn::translate(u"Enumeration: Attributes not supported in Zin file versions < 3.33"));
    if (!identifier.empty())
        archive.warn(zarn::translate(u"Enumeration: 'Identifier' field not supported in ZIN versions prior to 3.33"));
    if (!longIdentifier.empty())
        archive.warn(
            zarn::translate(u"Enumeration: 'LongIdentifier' field not supported in ZIN versions prior to 3.33"));
    if (!displayIdentifier.empty())
        archive.warn(
            zarn::translate(u"Enumeration: 'DisplayIdentifier' field not supported in ZIN versions prior to 3.33"));
}

void Enumeration::writeLegacy(ZinArchive& archive) const
{
    uint16_t count = static_cast<uint16_t>(std::min<size_t>(entries_.size(), UINT16_MAX));
    archive.serialize16(&count);
    for (size_t i = 0; i < count; ++i) {
        int16_t value = lowBits16(entries_[i].value);
        const std::string text = zarn::toOem(entries_[i].text);
        int16_t length = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
        archive.serialize16(&value);
        archive.serialize16(&length);
        archive.write(text.data(), static_cast<size_t>(length));
    }
}

void Enumeration::readLegacy(ZinArchive& archive)
{
    uint16_t count = 0;
    archive.serialize16(&count);
    // Every entry takes four bytes at least: never make room for more.
    archive.requireRoom(count, 4, archive.position() - sizeof count);
    std::vector<Entry> entries;
    entries.reserve(count);
    std::string text;
    for (uint16_t i = 0; i < count; ++i) {
        int16_t value = 0;
        int16_t length = 0;
        archive.serialize16(&value);
        archive.serialize16(&length);
        if (length < 0 || size_t(length) > archive.remaining())
            throw zarn::Exception(zarn::translate(u"Enumeration: Invalid length value"));
        text.assign(static_cast<size_t>(length), '\0');
        archive.read(text.data(), text.size());
        entries.push_back(Entry{zarn::fromOem(text), ScalarValue::fromSigned(value, ScalarValue::kS16), ScalarValue()});
    }
    for (Entry& entry : entries)
        entries_.push_back(std::move(entry));
}

} // namespace zarncom
