#pragma once
// Column declarations of the trait-driven list models: each column is a set of
// functions over one row element, which the model calls to answer its cells.

#include <functional>
#include <map>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/base/String.h"
#include "zarn/value/Variant.h"

class wxWindow;

namespace zarn {

class Model;

class ModelEditorFactory;
class ModelEditorHost;

// What a column's editor function is given.
struct FieldTraitsEditorParams {
    ModelEditorFactory* factory = nullptr;
    wxWindow* parent = nullptr;
    ModelIndex index;
    Variant currentValue;
    ModelEditorHost* host = nullptr;
    // The editor is for the extra row one past the last row.
    bool newRow = false;
    int editorKind = -1;
};

template <typename T>
struct FieldTraitsColumn {
    using GetDataRoleFunction = std::function<Variant(const T&)>;

    String headerText;
    String headerToolTip;
    int defaultWidth = -1;
    String widthSample;
    // Answered for role 12 on headers and cells.
    int columnId = -1;
    // Added to the default flags 7 when there is no flagsFn.
    int extraFlags = 0;
    std::function<String()> headerTextFn;
    std::function<String(const T&)> textFn;
    std::function<String(const T&)> toolTipFn;
    std::function<int(const T&)> flagsFn;
    std::map<int, std::function<String(const T&)>> roleTextFns;
    // First try for a value; an empty Variant means not handled.
    std::function<Variant(const T&, const ModelIndex&, int)> valueFn;
    // First try for a set; false means not handled.
    std::function<bool(T&, const ModelIndex&, int, const Variant&)> setValueFn;
    // First try for a header value; an empty Variant means not handled.
    std::function<Variant(int)> headerValueFn;
    std::map<int, GetDataRoleFunction> roleValueFns;
    std::map<int, std::function<bool(T&, const Variant&)>> roleSetFns;
    int editorKind = -1;
    bool hasIcon = false;
    // Creates the cell's editor; empty: not editable through the factory.
    std::function<wxWindow*(T&, const FieldTraitsEditorParams&)> editorFn;

    void bindValue(int role, GetDataRoleFunction getter, std::function<bool(T&, const Variant&)> setter)
    {
        roleValueFns[role] = std::move(getter);
        roleSetFns[role] = std::move(setter);
    }
};

// Base of every column-table traits class.
template <typename T>
class ModelTraits {
public:
    using Element = T;
    using Column = FieldTraitsColumn<T>;

    std::vector<Column> columns;
    // The editor kind of columns that leave theirs at -1.
    int defaultEditorKind = 0;

    // Column tables give their texts through the columns; sorting by display
    // text is for traits that answer it themselves.
    String getDisplayText(const T&, int) const
    {
        throw InternalException(String(u"ModelTraits: Unexpected function call getDisplayText"));
    }
};

// Whether a row element still stands for a live object: rows that are guarded
// handles die with their object, plain values live as long as their model.
template <typename T>
bool modelRowAlive(const T&) noexcept
{
    return true;
}
template <typename U>
bool modelRowAlive(const GuardedPtr<U>& row) noexcept
{
    return row.isValid();
}

} // namespace zarn
