#pragma once
// The editor of one function table: a grid of points (Input = raw, Output =
// real) with an extra row for typing new points in, the Interpolate and
// Signed options, a context menu and Ctrl+C / Ctrl+V that copy the points to
// and from the clipboard as tab-separated text.

#include <channels/tables/FunctionTableEntryTraits.h>

#include <memory>

#include <setup/sensors/FunctionTable.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/model/ModelProxyBackInserter.h"

namespace zarn {
struct FieldTraitsEditorParams;
}

namespace zarn::gui::wx {
class CheckBox;
class GenericModelEditor;
class MenuPopup;
} // namespace zarn::gui::wx

namespace channels {

class FunctionTableEditorPanel : public zarn::gui::wx::Panel {
public:
    // The accelerators' commands.
    static constexpr int kCopyCommand = 5032;
    static constexpr int kPasteCommand = 5033;
    // The context menu's commands.
    static constexpr int kInsertItem = 6000;
    static constexpr int kDeleteItem = 6001;
    static constexpr int kCopyItem = 6005;
    static constexpr int kPasteItem = 6006;

    explicit FunctionTableEditorPanel(wxWindow* parent);
    ~FunctionTableEditorPanel() override;

    // Takes the table's points, bounds and options; the modified state stays.
    void setTable(const FunctionTable& table);
    // After a change since the last call, the table is first rebuilt from the
    // rows and options, sorted by raw value, with fresh bounds.
    zarn::RCPtr<FunctionTable> table();

    // Every row to the clipboard as text.
    void copy();
    // Replaces the rows with the clipboard's points; a text that holds none
    // leaves them and tells the user.
    void paste();
    // The point inserted by Insert: raw 0 (signed 32-bit), real 0.0.
    static FunctionTable::Entry newPoint();

    // The context menu over a row of the grid; a row past the points (the
    // extra row) or -1 offers no Delete.
    std::unique_ptr<zarn::gui::wx::MenuPopup> makeContextMenu(int row);

    // The cell editor the rows' traits ask for.
    wxWindow* createCellEditor(const FunctionTable::Entry& point, const zarn::FieldTraitsEditorParams& params);

    FunctionTableRows& rows() noexcept { return rows_; }
    zarn::ModelProxyBackInserter& viewModel() noexcept { return viewModel_; }
    zarn::gui::wx::GenericModelEditor& gridEditor() noexcept { return *gridEditor_; }
    zarn::gui::wx::CheckBox* interpolateBox() const noexcept { return interpolate_; }
    zarn::gui::wx::CheckBox* signedBox() const noexcept { return signed_; }
    bool isModified() const noexcept { return modified_; }

    // Whenever the rows report a change.
    zarn::Signal<> changed;

private:
    void onContextMenu();
    void onInsert();
    void onRemove();
    void onOption(bool interpolate, bool on);
    void onCopyCommand(wxCommandEvent& event);
    void onPasteCommand(wxCommandEvent& event);
    void insertPoint(int row);
    void removePoint(int row);
    // The first selected row of the grid, -1 when none.
    int selectedRow() const;
    void endCellEdit();
    void commitCell(const zarn::FieldTraitsEditorParams& params, const zarn::String& text);
    void replaceRows(const std::vector<FunctionTable::Entry>& points);
    void showIncompatibleClipboard();

    FunctionTableRows rows_;
    zarn::ModelProxyBackInserter viewModel_;
    zarn::RCPtr<FunctionTable> table_;
    bool modified_ = true;
    // Set while the panel dies: an open cell editor commits as it is destroyed,
    // when the grid that hosts it has already gone.
    bool closing_ = false;
    zarn::gui::wx::CheckBox* interpolate_ = nullptr;
    zarn::gui::wx::CheckBox* signed_ = nullptr;
    std::unique_ptr<zarn::gui::wx::GenericModelEditor> gridEditor_;

    wxDECLARE_EVENT_TABLE();
};

} // namespace channels
