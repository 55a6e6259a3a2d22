#pragma once
// A ready-made flat model of shared items for code that only shows rows of
// texts and icons: each row holds a counted reference to a
// zarn::StandardModelItem, so an item may also be held elsewhere.

#include <map>
#include <utility>
#include <vector>

#include "zarn/base/RCPtr.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/value/Variant.h"

namespace zarn {

class StandardModelItem : public thread::RCObjectBase {
public:
    // Rows of texts and icons: there and selectable, not editable.
    static constexpr int kDefaultFlags = static_cast<int>(ModelFlag::Enabled) | static_cast<int>(ModelFlag::Selectable);

    explicit StandardModelItem(int flags = kDefaultFlags) : flags(flags) {}
    // Also stores the text as the display text (role 5).
    StandardModelItem(const String& text, int flags = kDefaultFlags);
    ~StandardModelItem() override;

    // Does nothing; kept for items that hook it.
    virtual void touch() {}
    // Stores or replaces the value of a role; true.
    virtual bool setValue(int role, const Variant& value);
    // The value of a role, or the shared empty Variant.
    virtual const Variant& value(int role) const;

    // Without column items only column 0 has values; with them, column c's
    // item answers (the empty Variant when there is none).
    const Variant& value(int role, int column) const;
    // The same dispatch; false when the column cannot be written.
    bool setValue(int role, const Variant& value, int column);

    bool setText(const String& text) { return setValue(kDisplayRole, Variant(text)); }
    bool setRole6Text(const String& text) { return setValue(6, Variant(text)); }
    bool setIcon(const Variant& icon) { return setValue(10, icon); }
    // The display text of column 0.
    String text() const { return value(kDisplayRole, 0).toString(); }

    void appendColumnItem(RCPtr<StandardModelItem> item) { columnItems.push_back(std::move(item)); }
    int columnSpanFor(int column) const;

    int flags = kDefaultFlags;
    std::map<int, Variant> values;
    std::vector<RCPtr<StandardModelItem>> columnItems;
    int columnSpan = 1;
    int rowSpan = 1;

private:
    const StandardModelItem* columnItem(int column) const;
};

// Writes a value into an item; the model answers its cells itself.
class StandardModelItemTraits : public ModelTraits<RCPtr<StandardModelItem>> {
public:
    bool setValue(RCPtr<StandardModelItem>& row, const ModelIndex& index, int role, const Variant& value) const;
};

class StandardItemModel : public DequeModel<RCPtr<StandardModelItem>, StandardModelItemTraits> {
    using Base = DequeModel<RCPtr<StandardModelItem>, StandardModelItemTraits>;

public:
    StandardItemModel();
    ~StandardItemModel() override;

    using Model::columnCount;
    using Model::rowCount;
    int columnCount(const ModelIndex& parent) const override;
    String columnHeaderText(int column, const ModelIndex& parent) const override;
    String columnName(int column) const;
    // Replaces the names in order, then the selection reset.
    void setColumnNames(const std::vector<String>& names);
    const std::vector<String>& columnNames() const noexcept { return columnNames_; }

    // Row and column within range.
    bool isValidIndex(const ModelIndex& index) const override;
    String text(const ModelIndex& index, int role) const override;
    Variant value(const ModelIndex& index, int role) const override;
    ModelFlags flags(const ModelIndex& index) const override;
    int columnSpan(const ModelIndex& index) const override;
    int rowSpan(const ModelIndex& index) const override;
    // A written cell is announced as a one-index selection; invalid indexes and
    // refused writes fall to the list's own write.
    bool setValue(const ModelIndex& index, int role, const Variant& value) override;

    // The first row whose column-0 text for the role equals the text;
    // invalid when none.
    std::pair<bool, ModelIndex> find(const String& text, int role, bool caseSensitive) const;

    // Appends the item as the last row; rows-inserted (root, n, n).
    void appendRow(RCPtr<StandardModelItem> item);
    StandardModelItem* item(int row) const;
    // Releases every row from the last to the first, then rows-removed
    // (root, 0, n - 1) when there were any, then the selection reset.
    void clear() override;
    void clearRows() { clear(); }
    using Base::removeRow;
    // Erases the row; rows-removed (root, r, r), no selection reset.
    bool removeRow(int row);

    // Orders a sort proxy's rows by the cells of a column: ascending (1) or
    // descending (2); other modes leave them alone.
    void sort(const Model* model, ModelSortRows rows, int column, ModelSortMode mode) override;

    // The cell renderer made for the model by the GUI layer, held opaquely
    // since core cannot name it; null until made.
    const RCPtr<thread::RCObjectBase>& renderer() const noexcept { return renderer_; }
    void setRenderer(RCPtr<thread::RCObjectBase> renderer) { renderer_ = std::move(renderer); }

private:
    const StandardModelItem* cellItem(const ModelIndex& index) const;

    std::vector<String> columnNames_;
    RCPtr<thread::RCObjectBase> renderer_;
};

} // namespace zarn
