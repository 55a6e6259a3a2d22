#pragma once
// Column declarations of the trait-driven models: each column is a set of
// functions over one row item, which the model calls to answer its cells. The
// lookups here are shared by the list, proxy and tree models.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/value/Variant.h"

class wxWindow;

namespace zarn {

namespace gui::wx {
struct GridCellRenderInfo;
class IGridCellRenderer;
} // namespace gui::wx

class ModelEditorFactory;
class ModelEditorHost;

// A typed row lookup at or beyond the row count: the extra row of an editable
// list has no item of its own. Throws InternalException.
[[noreturn]] void throwVirtualItemNotSupported();

// What a column's drawing function is given.
struct FieldTraitsDrawParams {
    Model* model = nullptr;
    ModelIndex index;
    gui::wx::GridCellRenderInfo* info = nullptr;
    gui::wx::IGridCellRenderer* renderer = nullptr;
};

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

// An editor window that its column shows again for the next cell: when the
// grid is done with it, it is hidden rather than destroyed. Core code cannot
// hide a window itself, so the record brings the means.
struct FieldTraitsReusableEditor {
    wxWindow* window = nullptr;
    std::function<void(wxWindow*)> hide;
};

template <typename T>
struct FieldTraitsColumn {
    using GetDataRoleFunction = std::function<Variant(const T&)>;

    FieldTraitsColumn() = default;
    // Everything else as declared below: no sample, no width, no functions.
    explicit FieldTraitsColumn(String header) : headerText(std::move(header)) {}

    String headerText;
    String headerToolTip;
    int defaultWidth = -1;
    String widthSample;
    // Answered for role 12 on headers and cells.
    int columnId = -1;
    // Or'ed with the default flags 7 when there is no flagsFn.
    ModelFlags extraFlags = 0u;
    std::function<String()> headerTextFn;
    std::function<String(const T&)> textFn;
    std::function<String(const T&)> toolTipFn;
    std::function<ModelFlags(const T&)> flagsFn;
    std::map<int, std::function<String(const T&)>> roleTextFns;
    // First try for a value; an empty Variant means not handled.
    std::function<Variant(const T&, const ModelIndex&, int)> valueFn;
    // First try for a set; false means not handled.
    std::function<bool(T&, const ModelIndex&, int, const Variant&)> setValueFn;
    // The column-level value for a role (the value of a header index); an
    // empty Variant means not handled.
    std::function<Variant(int)> headerValueFn;
    std::map<int, GetDataRoleFunction> roleValueFns;
    std::map<int, std::function<bool(T&, const Variant&)>> roleSetFns;
    // A column's extra datum per role; true when it filled the Variant.
    std::map<int, std::function<bool(const T&, Variant&)>> roleDataFns;
    int editorKind = -1;
    bool hasIcon = false;
    // Creates the cell's editor; empty: not editable through the factory.
    std::function<wxWindow*(T&, const FieldTraitsEditorParams&)> editorFn;
    // Draws the cell itself; false: the renderer's own drawing follows.
    std::function<bool(const T&, FieldTraitsDrawParams&)> drawFn;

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

    // Bit 30 of the column word marks a column that is not a declared one.
    static constexpr uint32_t kColumnMarkBit = 0x40000000u;

    std::vector<Column> columns;
    // The editor kind of columns that leave theirs at -1.
    int defaultEditorKind = 0;
    // Editor windows kept for reuse; every other editor is destroyed after use.
    std::vector<FieldTraitsReusableEditor> reusableEditors;

    // The kept record of an editor window, or null.
    const FieldTraitsReusableEditor* reusableEditor(const wxWindow* window) const
    {
        for (const FieldTraitsReusableEditor& kept : reusableEditors) {
            if (kept.window != nullptr && kept.window == window)
                return &kept;
        }
        return nullptr;
    }

    // Column tables give their texts through the columns; sorting by display
    // text is for traits that answer it themselves.
    String getDisplayText(const T&, int) const
    {
        throw InternalException(String(u"ModelTraits: Unexpected function call getDisplayText"));
    }

    int columnCount() const { return narrow_cast<int>(columns.size()); }

    // Gives a grid its first column widths from the declarations (width
    // sample or default width). Core cannot name the grid: the call resolves
    // where the GUI library's DefaultColumnWidths.h is included.
    template <typename Grid>
    void setDefaultColumnWidths(Grid& grid) const
    {
        applyDefaultColumnWidths(grid, *this);
    }

    // The declared column of an index, or null when bit 30 of its column word
    // is set or it lies beyond the declarations.
    const Column* column(const ModelIndex& index) const
    {
        const uint32_t number = index.columnWord() & ModelIndex::kNoColumn;
        if ((number & kColumnMarkBit) != 0 || number >= columns.size())
            return nullptr;
        return &columns[number];
    }
    const Column* column(int number) const
    {
        return number >= 0 && static_cast<std::size_t>(number) < columns.size()
                   ? &columns[static_cast<std::size_t>(number)]
                   : nullptr;
    }

    String headerText(int number) const
    {
        const Column* col = column(number);
        if (col == nullptr)
            return String();
        return col->headerTextFn ? col->headerTextFn() : col->headerText;
    }

    // The header data of a column: role 5 its text, 6 its tooltip, 12 its id.
    Variant columnHeaderValue(int number, int role) const
    {
        const Column* col = column(number);
        if (col == nullptr)
            return Variant();
        switch (role) {
        case kDisplayRole:
            return Variant(headerText(number));
        case kToolTipRole:
            return Variant(col->headerToolTip);
        case kAlignmentRole:
            return Variant(static_cast<int32_t>(col->columnId));
        default:
            return Variant();
        }
    }

    // A value for a column that needs no row: the column's own answer, else
    // role 12 its id (-1 for a missing column).
    Variant columnLevelValue(const ModelIndex& index, int role) const
    {
        const Column* col = column(index);
        if (col != nullptr && col->headerValueFn) {
            Variant answer = col->headerValueFn(role);
            if (!answer.isEmpty())
                return answer;
        }
        if (role == kAlignmentRole)
            return Variant(static_cast<int32_t>(col != nullptr ? col->columnId : -1));
        return Variant();
    }

    // 7 for a missing column; the flags function; else the fixed flags with 7.
    ModelFlags flags(const T& row, const ModelIndex& index) const
    {
        const Column* col = column(index);
        if (col == nullptr)
            return kDefaultModelFlags;
        if (col->flagsFn)
            return col->flagsFn(row);
        return col->extraFlags | kDefaultModelFlags;
    }

    Variant cellValue(const T& row, const ModelIndex& index, int role) const
    {
        if (const Column* col = column(index)) {
            if (col->valueFn) {
                Variant answer = col->valueFn(row, index, role);
                if (!answer.isEmpty())
                    return answer;
            }
            if (auto getter = col->roleValueFns.find(role); getter != col->roleValueFns.end())
                return getter->second(row);
        }
        if (role == kAlignmentRole) {
            const Column* col = column(index);
            return Variant(static_cast<int32_t>(col != nullptr ? col->columnId : -1));
        }
        return Variant();
    }

    String cellText(const T& row, const ModelIndex& index, int role) const
    {
        const Column* col = column(index);
        if (col == nullptr)
            return String();
        if (role == kDisplayRole)
            return col->textFn ? col->textFn(row) : cellValue(row, index, kEditRole).toString();
        if (role == kToolTipRole)
            return col->toolTipFn ? col->toolTipFn(row) : cellText(row, index, kDisplayRole);
        if (auto textFn = col->roleTextFns.find(role); textFn != col->roleTextFns.end())
            return textFn->second(row);
        return String();
    }

    bool roleData(const T& row, const ModelIndex& index, int role, Variant* out) const
    {
        const Column* col = column(index);
        if (col == nullptr || out == nullptr)
            return false;
        auto handler = col->roleDataFns.find(role);
        return handler != col->roleDataFns.end() && handler->second(row, *out);
    }

    // Writes a cell back: the column's setter first, then its setter for the
    // role; false when neither takes the value.
    bool setValue(T& row, const ModelIndex& index, int role, const Variant& value) const
    {
        const Column* col = column(index);
        if (col == nullptr)
            return false;
        if (col->setValueFn && col->setValueFn(row, index, role, value))
            return true;
        auto setter = col->roleSetFns.find(role);
        return setter != col->roleSetFns.end() && setter->second(row, value);
    }

    // The column's editor for the row, or null.
    wxWindow* createEditor(T& row, const FieldTraitsEditorParams& params) const
    {
        const Column* col = column(params.index);
        if (col == nullptr || !col->editorFn)
            return nullptr;
        return col->editorFn(row, params);
    }

    // The kind the editor of a column is made with.
    int editorKindOf(const ModelIndex& index) const
    {
        const Column* col = column(index);
        return col != nullptr && col->editorKind != -1 ? col->editorKind : defaultEditorKind;
    }
};

// Whether a row item still stands for a live object: rows that are guarded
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
