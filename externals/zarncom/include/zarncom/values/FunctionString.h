#pragma once
// zarncom::FunctionString: texts for values. Each entry covers one value, or
// a range of them, with a text; the default text stands for every value that
// no entry covers. Shared by its owners through the reference count.

#include <vector>

#include <opalite5/op5.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarncom/values/ScalarValue.h"

namespace zarn {
class Archive;
}

namespace zarncom {

struct FunctionStringEntry {
    ScalarValue from;
    // No value for an entry of a single value.
    ScalarValue to;
    zarn::String text;
};

class FunctionString : public zarn::thread::RCObjectBase {
public:
    FunctionString() = default;

    // Sorted by from.
    const std::vector<FunctionStringEntry>& entries() const noexcept { return entries_; }
    std::vector<FunctionStringEntry>& entries() noexcept { return entries_; }
    const zarn::String& defaultText() const noexcept { return defaultText_; }
    void setDefaultText(const zarn::String& text) { defaultText_ = text; }

    // The XML archive form: the default text, then one "map" child per entry.
    // Reading sorts the entries by their first bound and replaces the texts
    // only when every entry read; a bound that does not read is an
    // ArchiveCorruptedException naming the archive's file.
    void serialize(zarn::Archive& archive);
    // The data-store form; load is false, the entries kept, when the item has
    // no entry children.
    void save(OP5_ITEM item) const;
    bool load(OP5_ITEM item);

private:
    std::vector<FunctionStringEntry> entries_;
    zarn::String defaultText_;
};

} // namespace zarncom
