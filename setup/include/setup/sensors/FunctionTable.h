#pragma once
// The lookup-table conversion of a channel: points of a raw (input) and a
// real (output) value. The channel editor's table page edits it; it travels
// through the setup document, archives and the clipboard as text.

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarncom/values/ScalarValue.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarn {
class ArchiveXmlDoc;
}
class SetupItem;

class FunctionTable : public zarn::thread::RCObjectBase {
public:
    struct Entry {
        zarncom::ScalarValue raw;
        zarncom::ScalarValue real;

        void serialize(zarn::ArchiveXmlDoc& archive);
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // The data store counts a child group in 16 bits.
    static constexpr size_t kMaxStoredEntries = 65535;

    FunctionTable() = default;
    FunctionTable(const FunctionTable& other);
    FunctionTable& operator=(const FunctionTable& other);
    ~FunctionTable() override;

    zarncom::ScalarValue toReal(const zarncom::ScalarValue& raw) const;
    zarncom::ScalarValue toRaw(const zarncom::ScalarValue& real) const;

    void updateBounds();
    void sortEntries();
    // The smallest (largest) of the real bounds and every entry's real value.
    zarncom::ScalarValue minRealValue() const;
    zarncom::ScalarValue maxRealValue() const;
    // Past the end: maxRaw (maxReal).
    zarncom::ScalarValue rawAt(uint16_t index) const;
    zarncom::ScalarValue realAt(uint16_t index) const;

    // The smaller and larger of each bound pair; ties give the second.
    zarncom::ScalarValue lowRaw() const;
    zarncom::ScalarValue highRaw() const;
    zarncom::ScalarValue lowReal() const;
    zarncom::ScalarValue highReal() const;
    void setMinRaw(const zarncom::ScalarValue& value) { minRaw_ = value; }
    void setMaxRaw(const zarncom::ScalarValue& value) { maxRaw_ = value; }
    void setMinReal(const zarncom::ScalarValue& value) { minReal_ = value; }
    void setMaxReal(const zarncom::ScalarValue& value) { maxReal_ = value; }

    // A null item clears the entries only.
    void load(const zarn::RCPtr<SetupItem>& item);
    // Writes the points in their current order, inside an undo step; nothing
    // for a null item.
    void save(const zarn::RCPtr<SetupItem>& item) const;
    void serialize(zarn::ArchiveXmlDoc& archive);
    // Clipboard or spreadsheet text: up to four header lines, then one
    // "raw<sep>real" line per point. Anything unreadable gives no entries.
    static FunctionTable fromText(const zarn::String& text);

    std::vector<Entry>& entries() noexcept { return entries_; }
    const std::vector<Entry>& entries() const noexcept { return entries_; }
    bool interpolate() const noexcept { return interpolate_; }
    void setInterpolate(bool on) noexcept { interpolate_ = on; }
    bool isSigned() const noexcept { return signed_; }
    void setSigned(bool on) noexcept { signed_ = on; }
    const zarncom::ScalarValue& minReal() const noexcept { return minReal_; }
    const zarncom::ScalarValue& maxReal() const noexcept { return maxReal_; }
    const zarncom::ScalarValue& minRaw() const noexcept { return minRaw_; }
    const zarncom::ScalarValue& maxRaw() const noexcept { return maxRaw_; }

private:
    std::vector<Entry> entries_;
    zarncom::ScalarValue minReal_;
    zarncom::ScalarValue maxReal_;
    zarncom::ScalarValue minRaw_;
    zarncom::ScalarValue maxRaw_;
    bool interpolate_ = true;
    bool signed_ = false;
};

// Whether a stored table maps every point to itself; reads only.
bool isIdentityFunctionTable(const zarn::RCPtr<SetupItem>& item);
