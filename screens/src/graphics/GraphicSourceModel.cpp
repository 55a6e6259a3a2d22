#include <screens/graphics/GraphicSourceModel.h>

GraphicSourceModel::~GraphicSourceModel() = default;

zarn::ModelIndex GraphicSourceModel::findNameInRows(const zarn::String& name) const
{
    for (int row = 0, count = rowCount(); row < count; ++row)
        if (nameAt(row) == name)
            return zarn::ModelIndex(row, 0);
    return zarn::ModelIndex::invalid();
}

zarn::ModelIndex GraphicSourceModel::findSourceInRows(const zarn::GuardedPtr<GraphicSource>& source) const
{
    const GraphicSource* wanted = source.get();
    if (!wanted)
        return zarn::ModelIndex::invalid();
    for (int row = 0, count = rowCount(); row < count; ++row)
        if (sourceAt(row).get() == wanted)
            return zarn::ModelIndex(row, 0);
    return zarn::ModelIndex::invalid();
}

void GraphicSourceModel::emitChanged()
{
    notifySelectionReset();
}
