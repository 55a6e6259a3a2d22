#include "zarn/domain/CanPortIDModel.h"

#include "zarn/base/Format.h"

namespace zarn {

CanPortIDTraits::CanPortIDTraits()
{
    Column port;
    port.headerText = translate(u"CAN Port");
    port.textFn = [](const CanPortID& row) { return row.name; };
    columns.push_back(port);
}

ModelIndex CanPortIDModel::findRow(const String& text, int role, bool caseSensitive) const
{
    const int count = rowCount(ModelIndex::invalid());
    for (int row = 0; row < count; ++row) {
        const ModelIndex candidate(row, 0);
        const String cell = this->text(candidate, role);
        if (caseSensitive ? cell == text : compareNamesNoCase(cell, text) == 0)
            return candidate;
    }
    return ModelIndex::invalid();
}

} // namespace zarn
