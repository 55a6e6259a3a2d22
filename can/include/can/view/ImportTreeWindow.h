#pragma once
// What the import windows share. The import trees stay headless and only
// name their rows' icons; a window shows a tree through this model, which
// turns the names into pictures, looked up once per model.

#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelIndex.h"

#include <map>

class wxTopLevelWindow;
class wxWindow;

namespace can {

// The themed picture of an icon resource; empty for no name, or without an
// application whose resources it could come from.
zarn::gui::wx::Icon importTreeIcon(const zarn::String& name);

// The tree filling the window above OK and Cancel on the right, OK the
// default; the window 480 by 640 (scaled) and centred on its parent.
void layOutImportTreeWindow(wxTopLevelWindow& window, wxWindow* tree, wxWindow* ok, wxWindow* cancel);

// Tree: the headless tree model; Traits: its traits, naming a row kind's
// icon with iconName(kind).
template <class Tree, class Traits>
class ImportTreeIconModel : public Tree {
public:
    // Row kinds are small numbers.
    static constexpr int kKinds = 16;

    ImportTreeIconModel()
    {
        // The one column draws the row's icon before its text.
        for (auto& column : this->traits_.columns)
            column.hasIcon = true;
        for (int kind = 0; kind < kKinds; ++kind)
            if (const zarn::String name = Traits::iconName(kind); !name.empty())
                icons_[kind] = importTreeIcon(name);
    }

    zarn::gui::wx::Icon cellIcon(const zarn::ModelIndex& index, int role) const
    {
        if (role != zarn::kIconRole)
            return {};
        const auto* node = this->nodeFromIndex(index);
        if (node == nullptr)
            return {};
        const auto found = icons_.find(node->value.kind);
        return found != icons_.end() ? found->second : zarn::gui::wx::Icon();
    }

private:
    std::map<int, zarn::gui::wx::Icon> icons_;
};

} // namespace can
