#pragma once
// A flat model of shared items: each row holds a counted reference to a
// zarn::StandardModelItem, so an item may also be held elsewhere.

#include <deque>

#include "zarn/model/Model.h"
#include "zarn/base/RCPtr.h"

namespace zarn {

class StandardModelItem : public thread::RCObjectBase {
public:
    StandardModelItem() = default;
    explicit StandardModelItem(const String& text) : text_(text) {}

    const String& text() const noexcept { return text_; }
    void setText(const String& text) { text_ = text; }

private:
    String text_;
};

class StandardItemModel : public Model {
public:
    ~StandardItemModel() override;

    using Model::rowCount;
    int rowCount(const ModelIndex& parent) const override;
    // The item's text for the display and tooltip roles.
    String text(const ModelIndex& index, int role) const override;
    bool isValidIndex(const ModelIndex& index) const override;

    // Appends the item as the last row; rows-inserted (root, n, n).
    void appendRow(RCPtr<StandardModelItem> item);
    StandardModelItem* item(int row) const;
    // Releases every row from the last to the first, then rows-removed
    // (root, 0, n - 1) when there were any.
    void clear();

private:
    std::deque<RCPtr<StandardModelItem>> rows_;
};

} // namespace zarn
