#include <setup/sensors/FunctionTable.h>

#include "channels/ChannelValues.h"

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <algorithm>
#include <optional>
#include <string_view>

using channelvalues::read;
using channelvalues::writeIfDifferent;
using zarncom::ScalarValue;

namespace {

// Without interpolation a conversion takes the nearer point; halfway is the lower one.
double functionTableStep(double fraction, bool interpolate)
{
    if (interpolate)
        return fraction;
    return fraction > 0.5 ? 1.0 : 0.0;
}

bool functionTableIsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool functionTableIsSign(char16_t c) { return c == u'-' || c == u'+'; }

// A line where the numbers begin: a digit, or a sign before one (a copied
// table may start below zero).
bool functionTableStartsData(std::u16string_view line)
{
    if (line.empty())
        return false;
    if (functionTableIsDigit(line[0]))
        return true;
    return line.size() > 1 && functionTableIsSign(line[0]) && functionTableIsDigit(line[1]);
}

bool functionTableIsSeparator(char16_t c) { return c == u',' || c == u'\t' || c == u' '; }

// The first two fields of a line; false when it has fewer.
bool functionTableFields(std::u16string_view line, std::u16string_view& first, std::u16string_view& second)
{
    std::u16string_view* const fields[] = {&first, &second};
    size_t found = 0;
    size_t at = 0;
    while (found < 2) {
        while (at < line.size() && functionTableIsSeparator(line[at]))
            ++at;
        if (at == line.size())
            return false;
        const size_t begin = at;
        while (at < line.size() && !functionTableIsSeparator(line[at]))
            ++at;
        *fields[found++] = line.substr(begin, at - begin);
    }
    return true;
}

// The raw field is a whole decimal integer: "1.5" is not a raw value.
std::optional<int32_t> functionTableRaw(std::u16string_view field)
{
    const size_t digits = functionTableIsSign(field[0]) ? 1 : 0;
    if (digits == field.size())
        return std::nullopt;
    for (size_t i = digits; i < field.size(); ++i)
        if (!functionTableIsDigit(field[i]))
            return std::nullopt;
    bool ok = false;
    const int value = zarn::String(field).toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<double> functionTableReal(std::u16string_view field)
{
    bool ok = false;
    const double value = zarn::String(field).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

void FunctionTable::Entry::serialize(zarn::ArchiveXmlDoc& archive)
{
    raw.serialize(archive, L"raw", L"raw_t", ScalarValue::XmlFallback::Int64);
    real.serialize(archive, L"real", L"real_t", ScalarValue::XmlFallback::Double);
}

FunctionTable::FunctionTable(const FunctionTable& other) = default;

FunctionTable& FunctionTable::operator=(const FunctionTable& other) = default;

FunctionTable::~FunctionTable() = default;

ScalarValue FunctionTable::toReal(const ScalarValue& raw) const
{
    if (entries_.empty())
        return ScalarValue::fromDouble(0.0);
    const Entry& first = entries_.front();
    if (first.raw.equals(raw))
        return first.real;
    ScalarValue x = raw;
    if (x.lessThan(minRaw_))
        x = minRaw_;
    else if (x.greaterThan(maxRaw_))
        x = maxRaw_;
    const bool descending = first.raw.greaterThan(x);
    for (size_t i = 1; i < entries_.size(); ++i) {
        const ScalarValue& at = entries_[i].raw;
        if ((descending && at.lessOrEqual(x)) || at.greaterOrEqual(x)) {
            const Entry& low = entries_[i - 1];
            const double fraction = ScalarValue::fractionOf(x, low.raw, at);
            return low.real.interpolate(entries_[i].real, functionTableStep(fraction, interpolate_));
        }
    }
    return descending ? minReal_ : maxReal_;
}

ScalarValue FunctionTable::toRaw(const ScalarValue& real) const
{
    if (entries_.empty())
        return ScalarValue::fromSigned(0, ScalarValue::kS32);
    const Entry& first = entries_.front();
    if (entries_.size() == 1 || first.real.equals(real))
        return first.raw;
    for (size_t i = 0; i + 1 < entries_.size(); ++i) {
        const Entry& a = entries_[i];
        const Entry& b = entries_[i + 1];
        if (a.real.equals(b.real))
            continue;
        const double fraction = ScalarValue::fractionOf(real, a.real, b.real);
        if (fraction >= 0.0 && fraction <= 1.0)
            return a.raw.interpolate(b.raw, functionTableStep(fraction, interpolate_));
    }
    const Entry& last = entries_.back();
    const double fraction = std::clamp(ScalarValue::fractionOf(real, first.real, last.real), 0.0, 1.0);
    return first.raw.interpolate(last.raw, functionTableStep(fraction, interpolate_));
}

void FunctionTable::updateBounds()
{
    if (entries_.empty()) {
        minReal_ = maxReal_ = minRaw_ = maxRaw_ = ScalarValue();
        return;
    }
    minRaw_ = maxRaw_ = entries_.front().raw;
    minReal_ = maxReal_ = entries_.front().real;
    for (const Entry& entry : entries_) {
        if (entry.raw.lessThan(minRaw_))
            minRaw_ = entry.raw;
        if (entry.raw.greaterThan(maxRaw_))
            maxRaw_ = entry.raw;
        if (entry.real.lessThan(minReal_))
            minReal_ = entry.real;
        if (entry.real.greaterThan(maxReal_))
            maxReal_ = entry.real;
    }
}

void FunctionTable::sortEntries()
{
    // A stored NaN raw value breaks the strict ordering that std::sort needs
    // to stay inside the range; the merge sort never leaves it.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.raw.lessThan(b.raw); });
}

ScalarValue FunctionTable::minRealValue() const
{
    ScalarValue result = maxReal_.lessThan(minReal_) ? maxReal_ : minReal_;
    for (const Entry& entry : entries_)
        if (entry.real.lessThan(result))
            result = entry.real;
    return result;
}

ScalarValue FunctionTable::maxRealValue() const
{
    ScalarValue result = maxReal_.greaterThan(minReal_) ? maxReal_ : minReal_;
    for (const Entry& entry : entries_)
        if (entry.real.greaterThan(result))
            result = entry.real;
    return result;
}

ScalarValue FunctionTable::rawAt(uint16_t index) const
{
    return index < entries_.size() ? entries_[index].raw : maxRaw_;
}

ScalarValue FunctionTable::realAt(uint16_t index) const
{
    return index < entries_.size() ? entries_[index].real : maxReal_;
}

ScalarValue FunctionTable::lowRaw() const { return minRaw_.lessThan(maxRaw_) ? minRaw_ : maxRaw_; }

ScalarValue FunctionTable::highRaw() const { return minRaw_.greaterThan(maxRaw_) ? minRaw_ : maxRaw_; }

ScalarValue FunctionTable::lowReal() const { return minReal_.lessThan(maxReal_) ? minReal_ : maxReal_; }

ScalarValue FunctionTable::highReal() const { return minReal_.greaterThan(maxReal_) ? minReal_ : maxReal_; }

void FunctionTable::load(const zarn::RCPtr<SetupItem>& item)
{
    if (!item) {
        entries_.clear();
        return;
    }
    interpolate_ = read<uint8_t>(*item, VID_INTERPOLATE).value_or(1) != 0;
    signed_ = read<uint8_t>(*item, VID_SIGNED).value_or(0) != 0;
    std::vector<Entry> loaded;
    for (int i = 0;; ++i) {
        const zarn::RCPtr<SetupItem> pair = item->item(TID_FT_IOPAIR, i);
        if (!pair || !pair->isValid())
            break;
        Entry entry{ScalarValue::fromUnsigned(0, ScalarValue::kU16), ScalarValue::fromDouble(0.0)};
        if (const std::optional<uint16_t> word = read<uint16_t>(*pair, VID_FTI_WORD))
            entry.raw = ScalarValue::fromUnsigned(*word, ScalarValue::kU16);
        if (const std::optional<double> raw = read<double>(*pair, VID_FTI_DOUBLE))
            entry.raw = ScalarValue::fromDouble(*raw);
        if (const std::optional<double> real = read<double>(*pair, VID_FTO_DOUBLE))
            entry.real = ScalarValue::fromDouble(*real);
        const std::optional<uint8_t> type = read<uint8_t>(*pair, VID_RAW_DATA_TYPE);
        const std::optional<uint64_t> payload = read<uint64_t>(*pair, VID_RAW_VALUE_64);
        if (type && payload)
            entry.raw = ScalarValue::fromStorage(*type, *payload);
        loaded.push_back(entry);
    }
    entries_ = std::move(loaded);
    sortEntries();
    updateBounds();
}

void FunctionTable::save(const zarn::RCPtr<SetupItem>& item) const
{
    if (!item)
        return;
    SetupUndoScope scope = SetupModel::UndoScope(item, "Function table");
    writeIfDifferent<uint8_t>(*item, VID_INTERPOLATE, interpolate_ ? 1 : 0);
    writeIfDifferent<uint8_t>(*item, VID_SIGNED, signed_ ? 1 : 0);
    const zarn::RCPtr<SetupGroup> group = item->group(TID_FT_IOPAIR, 1);
    for (size_t i = 0; i < entries_.size(); ++i) {
        zarn::RCPtr<SetupItem> pair = group->item(static_cast<int>(i));
        if (!pair)
            pair = group->insertItem(-1);
        if (!pair)
            throw zarn::Exception(zarn::String(u"Function table: the store refused a new point"));
        pair->deleteValue(VID_FTI_WORD);
        writeIfDifferent<double>(*pair, VID_FTI_DOUBLE, entries_[i].raw.toDouble());
        writeIfDifferent<double>(*pair, VID_FTO_DOUBLE, entries_[i].real.toDouble());
    }
    group->resize(static_cast<int>(entries_.size()));
}

void FunctionTable::serialize(zarn::ArchiveXmlDoc& archive)
{
    // The bound keys cross over (the "real" keys carry the raw bounds), as
    // files already written hold them.
    minRaw_.serialize(archive, L"lowreal", L"lowreal_t", ScalarValue::XmlFallback::Int64);
    maxRaw_.serialize(archive, L"highreal", L"highreal_t", ScalarValue::XmlFallback::Int64);
    minReal_.serialize(archive, L"lowraw", L"lowraw_t", ScalarValue::XmlFallback::Double);
    maxReal_.serialize(archive, L"highraw", L"highraw_t", ScalarValue::XmlFallback::Double);
    zarn::serializeAttribute(archive, L"interpolate", interpolate_);
    zarn::serializeAttribute(archive, L"signed", signed_);
    if (!archive.isReading()) {
        for (Entry& entry : entries_) {
            zarn::ArchiveElementScope element(archive, L"map");
            entry.serialize(archive);
        }
        return;
    }
    entries_.clear();
    zarn::ArchiveItemIterator map(archive, L"map");
    while (map.next()) {
        Entry entry{ScalarValue::fromSigned(0, ScalarValue::kS32), ScalarValue::fromDouble(0.0)};
        entry.serialize(archive);
        entries_.push_back(entry);
    }
}

FunctionTable FunctionTable::fromText(const zarn::String& text)
{
    FunctionTable table;
    const std::u16string_view all(text);
    size_t at = 0;
    size_t lines = 0;
    bool data = false;
    while (at < all.size()) {
        const size_t end = std::min(all.find_first_of(u"\r\n", at), all.size());
        const std::u16string_view line = all.substr(at, end - at);
        at = end + 1;
        if (line.empty())
            continue;
        if (!data) {
            if (++lines > 5)
                break;
            if (!functionTableStartsData(line))
                continue;
            data = true;
        }
        std::u16string_view rawField;
        std::u16string_view realField;
        if (table.entries_.size() == kMaxStoredEntries || !functionTableFields(line, rawField, realField))
            return FunctionTable();
        const std::optional<int32_t> raw = functionTableRaw(rawField);
        const std::optional<double> real = functionTableReal(realField);
        if (!raw || !real)
            return FunctionTable();
        table.entries_.push_back(
            Entry{ScalarValue::fromSigned(*raw, ScalarValue::kS32), ScalarValue::fromDouble(*real)});
    }
    return table;
}

bool isIdentityFunctionTable(const zarn::RCPtr<SetupItem>& item)
{
    if (!item)
        return false;
    if (read<uint8_t>(*item, VID_INTERPOLATE) == uint8_t{0})
        return false;
    for (int i = 0;; ++i) {
        const zarn::RCPtr<SetupItem> pair = item->item(TID_FT_IOPAIR, i);
        if (!pair || !pair->isValid())
            return true;
        const std::optional<double> raw = read<double>(*pair, VID_FTI_DOUBLE);
        const std::optional<double> real = read<double>(*pair, VID_FTO_DOUBLE);
        // NaN equals nothing, itself included.
        if (!raw || !real || !(*raw == *real))
            return false;
    }
}
