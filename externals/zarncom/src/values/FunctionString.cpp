// FunctionString: its XML archive and data-store forms.

#include "zarncom/values/FunctionString.h"

#include <algorithm>

#include <opalite5/Identifiers.h>

#include "StoreItems.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Archive.h"
#include "zarn/io/ArchiveException.h"

namespace zarncom {

namespace {

// Bounds without a stored type read as signed 64-bit numbers, or unsigned
// ones beyond the signed range.
void serializeEntry(zarn::Archive& archive, FunctionStringEntry& entry)
{
    entry.from.serialize(archive, L"a", L"a_t", ScalarValue::XmlFallback::Int64);
    entry.to.serialize(archive, L"b", L"b_t", ScalarValue::XmlFallback::Int64);
    zarn::serializeAttribute(archive, L"text", entry.text);
}

} // namespace

void FunctionString::serialize(zarn::Archive& archive)
{
    if (!archive.isReading()) {
        zarn::serializeAttribute(archive, L"error_text", defaultText_);
        for (FunctionStringEntry& entry : entries_) {
            zarn::ArchiveElementScope scope(archive, L"map");
            serializeEntry(archive, entry);
        }
        return;
    }
    // Read whole or not at all: a damaged entry leaves the texts as they were.
    zarn::String defaultText = defaultText_;
    std::vector<FunctionStringEntry> entries;
    try {
        zarn::serializeAttribute(archive, L"error_text", defaultText);
        zarn::ArchiveItemIterator maps(archive, L"map");
        while (maps.next()) {
            FunctionStringEntry entry;
            serializeEntry(archive, entry);
            entries.push_back(std::move(entry));
        }
    } catch (const zarn::ArchiveException&) {
        throw;
    } catch (const zarn::Exception& e) {
        // A bound or text that does not read is damage of the archive.
        zarn::String message = e.message();
        if (!archive.fileName().empty())
            message += u"\n" + archive.fileName();
        throw zarn::ArchiveCorruptedException(message);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const FunctionStringEntry& a, const FunctionStringEntry& b) {
        return sortsBefore(a.from, b.from);
    });
    defaultText_ = std::move(defaultText);
    entries_ = std::move(entries);
}

void FunctionString::save(OP5_ITEM item) const
{
    writeStoreText(item, VID_FTO_STRING, defaultText_);
    OP5_deleteItems(item, TID_FT_IOPAIR);
    if (entries_.empty())
        return;
    const auto count = static_cast<uint32_t>(entries_.size());
    OP5_appendItems(item, TID_FT_IOPAIR, count);
    for (uint32_t i = 0; i < count; ++i) {
        const FunctionStringEntry& entry = entries_[i];
        OP5_ITEM pair = OP5_getItem(item, TID_FT_IOPAIR, static_cast<int32_t>(i));
        const double from = entry.from.toDouble();
        writeStoreWord(pair, VID_FTI_WORD, entry.from);
        OP5_setValue(pair, VID_FTI_DOUBLE, &from, sizeof from);
        if (entry.to.code() != ScalarValue::kEmpty) {
            const double to = entry.to.toDouble();
            OP5_setValue(pair, VID_FTO_DOUBLE, &to, sizeof to);
        } else {
            OP5_deleteValue(pair, VID_FTO_DOUBLE);
        }
        OP5_setUtf16(pair, VID_FTO_STRING, entry.text.c_str());
    }
}

bool FunctionString::load(OP5_ITEM item)
{
    defaultText_ = readStoreText(item, VID_FTO_STRING);
    const uint32_t count = OP5_getItemCount(item, TID_FT_IOPAIR);
    if (count == 0)
        return false;
    std::vector<FunctionStringEntry> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM pair = OP5_getItem(item, TID_FT_IOPAIR, static_cast<int32_t>(i));
        FunctionStringEntry entry{ScalarValue::fromDouble(0.0), ScalarValue(), {}};
        readStoreWord(pair, VID_FTI_WORD, entry.from);
        double value = 0;
        if (readStoreDouble(pair, VID_FTI_DOUBLE, value))
            entry.from = ScalarValue::fromDouble(value);
        if (readStoreDouble(pair, VID_FTO_DOUBLE, value))
            entry.to = ScalarValue::fromDouble(value);
        entry.text = readStoreText(pair, VID_FTO_STRING);
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const FunctionStringEntry& a, const FunctionStringEntry& b) {
        return sortsBefore(a.from, b.from);
    });
    entries_ = std::move(entries);
    return true;
}

} // namespace zarncom
