/*
 * Keeps a list of graphic sources that callers fill by hand and offers it as a model. The rows
 * live in list_, which also answers for row count, text and role data; GraphicListModelTraits
 * defines the single column and its text functions. The source model given at construction
 * supplies no rows: it leads to the graphic model, and its changes are passed on as changes of
 * this list. The rows are guarded pointers, so the sources belong to others and may vanish while
 * listed.
 */
#include <screens/graphics/GraphicListModel.h>

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicModel.h>

namespace {

using Row = zarn::GuardedPtr<GraphicSource>;

// A row whose source is gone yields an empty text, so a stale row can still be shown.
zarn::String sourceText(const Row& row, int role)
{
    GraphicSource* source = row.get();
    return source ? source->text(role) : zarn::String();
}

} // namespace

GraphicListModelTraits::GraphicListModelTraits()
{
    Column column;
    column.textFn = [](const Row& row) { return sourceText(row, graphicsource::kRoleFileName); };
    column.roleTextFns[graphicsource::kRoleDisplayPath] = [](const Row& row) {
        return sourceText(row, graphicsource::kRoleDisplayPath);
    };
    column.roleTextFns[graphicsource::kRolePath] = [](const Row& row) {
        return sourceText(row, graphicsource::kRolePath);
    };
    // The path is offered as data too. The result is true even when the source is gone, and out
    // then holds an empty text.
    column.roleDataFns[graphicsource::kRolePath] = [](const Row& row, zarn::Variant& out) {
        out = zarn::Variant(sourceText(row, graphicsource::kRolePath));
        return true;
    };
    columns.push_back(std::move(column));
}

GraphicListModel::GraphicListModel(GraphicSourceModel& sourceModel)
    : sourceModel_(&sourceModel), list_(std::make_unique<List>())
{
    sourceChanged_ = sourceModel.selectionChanged.connect(
        [this](const zarn::ModelSelection&, const zarn::Model*) { emitChanged(); });
    listChanged_ = list_->selectionChanged.connect(
        [this](const zarn::ModelSelection& selection, const zarn::Model*) { notifySelection(selection); });
}

GraphicListModel::~GraphicListModel()
{
    sourceChanged_.disconnect();
    listChanged_.disconnect();
}

void GraphicListModel::append(const Row& source)
{
    // Read before the push, so that it is the index of the new row: with 4 rows listed, the source
    // lands in row 4 and rows 4 to 4 are announced.
    const int row = rowCount();
    list_->rows().push_back(source);
    notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
    emitChanged();
}

void GraphicListModel::assign(const std::vector<Row>& sources)
{
    list_->rows().assign(sources.begin(), sources.end());
    // Three sources announce rows 0 to 2; the check keeps an empty vector from announcing 0 to -1.
    if (!sources.empty())
        notifyRowsInserted(zarn::ModelIndex::invalid(), 0, rowCount() - 1);
}

zarn::String GraphicListModel::nameAt(int row) const
{
    const Row source = sourceAt(row);
    return source ? source->fullName() : zarn::String();
}

zarn::Variant GraphicListModel::thumbnailAt(int row, int width, int height) const
{
    return graphicSourcePreview(sourceAt(row), width, height);
}

zarn::ModelIndex GraphicListModel::indexOfName(const zarn::String& name) const
{
    return findNameInRows(name);
}

zarn::ModelIndex GraphicListModel::indexOfSource(const Row& source) const
{
    return findSourceInRows(source);
}

Row GraphicListModel::sourceAt(int row) const
{
    return row >= 0 && row < list_->rowCount() ? list_->item(row) : Row();
}

// Compares items by identity and skips sources that have died; if an item is listed twice, the
// first row wins.
Row GraphicListModel::sourceForItem(const zarn::RCPtr<SetupItem>& item) const
{
    if (!item)
        return {};
    for (const Row& source : list_->rows())
        if (GraphicSource* live = source.get(); live && live->item().get() == item.get())
            return source;
    return {};
}

bool GraphicListModel::isInputAt(int row) const
{
    const Row source = sourceAt(row);
    return source && source->isInput();
}

// Gives null once the source model is gone.
GraphicModel* GraphicListModel::graphicModel() const
{
    GraphicSourceModel* source = sourceModel_.get();
    return source ? source->graphicModel() : nullptr;
}

int GraphicListModel::rowCount(const zarn::ModelIndex& parent) const
{
    return list_->rowCount(parent);
}

int GraphicListModel::columnCount(const zarn::ModelIndex& parent) const
{
    return list_->columnCount(parent);
}

zarn::String GraphicListModel::text(const zarn::ModelIndex& index, int role) const
{
    return list_->text(index, role);
}

bool GraphicListModel::roleData(const zarn::ModelIndex& index, int role, zarn::Variant* out) const
{
    return list_->roleData(index, role, out);
}
