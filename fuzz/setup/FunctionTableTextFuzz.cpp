// Reads arbitrary text as pasted function-table points. A text gives a table
// or none; a table that came from text pastes back from the text the editor's
// Copy writes of it, and reads back equal from its archive form.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "FuzzSupport.h"
#include "setup/sensors/FunctionTable.h"
#include "zarn/base/String.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace {

// Odd first byte: the rest as UTF-16 code units; even: each byte one unit,
// so that short mutations reach the digits and separators.
zarn::String fuzzText(const uint8_t* input, size_t size)
{
    zarn::String text;
    if (size == 0)
        return text;
    if (input[0] & 1) {
        for (size_t i = 1; i + 1 < size; i += 2)
            text.push_back(static_cast<char16_t>(input[i] | (input[i + 1] << 8)));
    } else {
        for (size_t i = 1; i < size; ++i)
            text.push_back(static_cast<char16_t>(input[i]));
    }
    return text;
}

// The editor's Copy: a header, then each point as doubles in general notation.
zarn::String copiedText(const FunctionTable& table)
{
    zarn::String text(u"Raw\tReal\n");
    for (const FunctionTable::Entry& entry : table.entries())
        text += zarn::String::number(entry.raw.toDouble(), 'g', -1) + u"\t" +
                zarn::String::number(entry.real.toDouble(), 'g', -1) + u"\n";
    return text;
}

bool nearlyEqual(double a, double b)
{
    // Ten significant digits, and the spacing of the smallest doubles.
    const double scale = std::max(std::abs(a), std::abs(b));
    return std::abs(a - b) <= scale * 1e-9 + std::numeric_limits<double>::denorm_min();
}

FunctionTable archived(FunctionTable table)
{
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    {
        zarn::ArchiveElementScope top(writer, L"table");
        table.serialize(writer);
    }
    std::string xml;
    writer.toString(xml);
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(xml);
    zarn::ArchiveElementScope top(reader, L"table");
    if (!top)
        fuzz::fail("a function table's archive has no root element");
    FunctionTable back;
    back.serialize(reader);
    return back;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    const FunctionTable table = FunctionTable::fromText(fuzzText(input, size));
    const std::vector<FunctionTable::Entry>& entries = table.entries();
    if (entries.size() > FunctionTable::kMaxStoredEntries)
        fuzz::fail("a pasted table holds more points than the store can");
    if (!table.interpolate() || table.isSigned())
        fuzz::fail("a pasted table does not have the new table's flags");
    if (entries.empty())
        return 0;
    for (const FunctionTable::Entry& entry : entries)
        if (entry.raw.code() != zarncom::ScalarValue::kS32 || entry.real.code() != zarncom::ScalarValue::kDouble ||
            !std::isfinite(entry.real.toDouble()))
            fuzz::fail("a pasted point is not a signed 32-bit raw value and a finite double");

    // Ten digits of the largest doubles round past the range: such a table
    // cannot paste back, by the text's precision alone.
    const bool copyable = std::all_of(entries.begin(), entries.end(), [](const FunctionTable::Entry& entry) {
        return std::abs(entry.real.toDouble()) <= 1.797693134e308;
    });
    if (copyable) {
        const FunctionTable pasted = FunctionTable::fromText(copiedText(table));
        if (pasted.entries().size() != entries.size())
            fuzz::fail("a copied table pastes back with another number of points");
        for (size_t i = 0; i < entries.size(); ++i) {
            const FunctionTable::Entry& back = pasted.entries()[i];
            if (!back.raw.equals(entries[i].raw) || back.raw.code() != entries[i].raw.code() ||
                !nearlyEqual(back.real.toDouble(), entries[i].real.toDouble()))
                fuzz::fail("a copied point pastes back as another point");
        }
    }

    if (archived(table).entries() != entries)
        fuzz::fail("a pasted table reads back from its archive with other points");
    return 0;
}
