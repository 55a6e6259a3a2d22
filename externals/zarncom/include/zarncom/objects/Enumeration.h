#pragma once
// zarncom::Enumeration: names the values of an ECU value: entries of a text
// and one value or a half-open range of values, and the text of a value no
// entry covers ("-" unless the file says otherwise).

#include <vector>

#include "zarncom/objects/MetaObject.h"

namespace zarncom {

struct EnumerationEntry {
    zarn::String text;
    ScalarValue value;
    // No value for a single-value entry; else the entry covers value <= v < upper.
    ScalarValue upper;
};

class Enumeration : public ZinItem {
public:
    using Entry = EnumerationEntry;

    explicit Enumeration(Zin* definition, const zarn::String& name = {}) : ZinItem(definition, name) {}
    Enumeration(const Enumeration&) = default;

    std::unique_ptr<MetaObject> clone() const override { return std::make_unique<Enumeration>(*this); }
    void accept(zarn::Visitor& visitor) override;
    Enumeration* asEnumeration() override { return this; }
    ScalarValue stepRaw(const ScalarValue& raw, int64_t steps, const IndexVector& idx = kNoIndexes,
                        ICalibration* cal = nullptr) override;
    ScalarValue toEngineering(const ScalarValue& raw, const IndexVector&, ICalibration*) override { return raw; }
    ScalarValue toRaw(const ScalarValue& value, const IndexVector&, ICalibration*) override { return value; }
    void formatRaw(zarn::String& text, const ScalarValue& raw, const IndexVector& idx = kNoIndexes,
                   int precision = -1, ICalibration* cal = nullptr) override;
    ScalarValue parseRaw(const zarn::String& text, const IndexVector& idx = kNoIndexes, bool* ok = nullptr,
                         ICalibration* cal = nullptr) override;
    void rawLimits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, ICalibration* cal) override;
    void limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, bool useCache,
                ICalibration* cal) override;
    uint32_t rawType(ICalibration* cal = nullptr) override;
    ScalarValue dataMaximum(ICalibration* cal = nullptr) override;
    ScalarValue dataMinimum(ICalibration* cal = nullptr) override;
    // An unnamed enumeration in a list is named, for good, "Enumeration n".
    const zarn::String& displayName(ICalibration* cal = nullptr) override;
    int32_t kindCode() const override { return 14; }

    uint32_t entryCount() const noexcept { return static_cast<uint32_t>(entries_.size()); }
    const std::vector<Entry>& entries() const noexcept { return entries_; }
    std::vector<Entry>& entries() noexcept { return entries_; }
    // The first entry that covers value; -1 when none does.
    int32_t indexOf(const ScalarValue& value) const noexcept;
    // The first entry with exactly this text; -1 when none.
    int32_t indexOfText(const zarn::String& text) const noexcept;
    bool isOutOfRange(int64_t i) const noexcept { return i < 0 || i >= int64_t(entries_.size()); }
    const zarn::String& textAt(int64_t i) const noexcept;
    ScalarValue valueAt(int64_t i) const noexcept;
    void addEntry(const ScalarValue& value, const zarn::String& text);
    // text becomes the last entry's text longer than it, else "-".
    void lastLongerText(zarn::String& text) const;
    const zarn::String& invalidText() const noexcept { return invalidText_; }
    void setInvalidText(const zarn::String& text) { invalidText_ = text; }

    // The record of ZIN bodies, by the archive's version.
    void serialize(ZinArchive& archive);
    void serializeEntry(Entry& entry, ZinArchive& archive);
    // The fixed record of the oldest bodies: 16-bit count, then per entry a
    // 16-bit value, a 16-bit length and that many OEM bytes. Reading refuses
    // a length beyond the bytes left with "Enumeration: Invalid length value".
    void writeLegacy(ZinArchive& archive) const;
    void readLegacy(ZinArchive& archive);

private:
    std::vector<Entry> entries_;
    zarn::String invalidText_ = u"-";
};

// The counted entry list of an enumeration record; reading checks the count
// against the bytes left before making room.
void serializeEnumerationEntries(Enumeration& enumeration, ZinArchive& archive);

} // namespace zarncom
