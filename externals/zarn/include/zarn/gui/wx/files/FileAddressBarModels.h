#pragma once
// The address bar's two item lists: the drop-down list, whose rows show the
// address-bar name of a folder indented by its depth, and the suggestions,
// whose rows show the file-system path that typing completes to.

#include <wx/gdicmn.h>

#include "zarn/gui/wx/files/FileAddressBarItem.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/value/Variant.h"

namespace zarn::gui::wx {

struct FileAddressBarItemTraits : ModelTraits<FileAddressBarItem> {
    static constexpr int kIndentPerLevel = 12;

    FileAddressBarItemTraits();
    Variant rowIcon(const FileAddressBarItem& item) const;
    // Indents the row by its depth; the default drawing follows.
    bool drawRow(const FileAddressBarItem& item, FieldTraitsDrawParams& params) const;
    // The part of a row rectangle a row of that depth draws in.
    static wxRect indentedRect(const wxRect& rect, int depth);
};

struct FileAddressBarItemAutocompleteTraits : ModelTraits<FileAddressBarItem> {
    FileAddressBarItemAutocompleteTraits();
    Variant rowIcon(const FileAddressBarItem& item) const;
};

using FileAddressBarItemModel = DequeModel<FileAddressBarItem, FileAddressBarItemTraits>;
using FileAddressBarSuggestModel = DequeModel<FileAddressBarItem, FileAddressBarItemAutocompleteTraits>;

// Replaces the model's rows by copies of the items: rows-removed for the old
// ones, one rows-inserted for the new ones, then the selection reset.
template <typename Model>
void fillAddressBarModel(Model& model, const FileAddressBarItems& items)
{
    model.clear();
    if (items.empty())
        return;
    for (const FileAddressBarItemPtr& item : items)
        model.rows().push_back(item ? *item : FileAddressBarItem());
    model.notifyRowsInserted(ModelIndex::invalid(), 0, static_cast<int>(items.size()) - 1);
    model.notifySelectionReset();
}

} // namespace zarn::gui::wx
