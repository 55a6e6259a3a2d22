/*
 * Edits a function table of raw and real value pairs in a two-column grid, with two option boxes
 * and clipboard copy and paste. The grid works on rows_; table() copies these rows into table_,
 * sorts them and updates the bounds when modified_ is set. A cell edit runs from createCellEditor
 * through the validator to commitCell, which stores the value and notifies the rows' listeners.
 * The Add and Remove buttons and paste commit an open editor before they touch the rows, so typed
 * text reaches the row it belongs to.
 */
#include <channels/tables/FunctionTableEditorPanel.h>

#include <channels/tables/FunctionTablePointText.h>

#include <wx/accel.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/utils.h>

#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/text/Validator.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/text/NumberText.h"
#include "zarncom/values/ScalarValue.h"

namespace channels {

namespace gw = zarn::gui::wx;
using zarn::String;
using zarncom::ScalarValue;

namespace {

constexpr int kFunctionTableGridOptions = gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton |
                                          gw::GenericModelEditor::kColumnHeader |
                                          gw::GenericModelEditor::kTypingEdits |
                                          gw::GenericModelEditor::kButtonsBelow;
constexpr long kInformationStyle = wxOK | wxICON_INFORMATION;

// What ScalarValue::fromString reads: an optional "@4u:"-style type prefix,
// then a binary or hexadecimal integer or a decimal number. Anything else
// cannot be typed; a part of one is kept while the user types on.
class FunctionTableCellValidator final : public gw::Validator {
public:
    // Intermediate keeps text that may still become a value, Invalid refuses the keystroke. Empty
    // text, or a type prefix with nothing after it, is Intermediate.
    State validate(const String& text, int position) const override
    {
        size_t start = 0;
        if (!text.empty() && text[0] == u'@') {
            uint32_t code = 0;
            if (!ScalarValue::parseTypePrefix(text, code, start))
                return isTypePrefixStart(text) ? Intermediate : Invalid;
            // A prefix of no known kind reads as no value at all.
            if (code == 0)
                return Invalid;
        }
        // start is still 0 when there was no prefix, so the body is then the whole text.
        const String body = text.mid(start);
        if (body.empty())
            return Intermediate;
        int base = 10;
        const String digits = zarn::detectNumberBase(body, base);
        if (base == 2 || base == 16) {
            // A base marker has been typed but no digit yet.
            if (digits.empty())
                return Intermediate;
            return (base == 2 ? binary_ : hexadecimal_).validate(digits, position);
        }
        // The decimal validator gets the body, not digits, because no base marker was found to
        // strip.
        return decimal_.validate(body, position);
    }

private:
    // "@", "@4", "@4u": the prefix is still being typed.
    static bool isTypePrefixStart(const String& text)
    {
        // A whole prefix such as "@4u:" has four characters, so text of that length that failed to
        // parse is not merely unfinished.
        if (text.size() >= 4)
            return false;
        // The second character must be one of the listed digits and the third one of the listed
        // letters: "@4" and "@4u" may go on, "@5" and "@4x" may not.
        if (text.size() >= 2 && String(u"12348").find(text[1]) == String::npos)
            return false;
        return text.size() < 3 || String(u"iuf").find(text[2]) != String::npos;
    }

    gw::DoubleValidator decimal_;
    gw::UIntValidator hexadecimal_{16};
    gw::UIntValidator binary_{2};
};

} // namespace

// --- FunctionTableEntryTraits ---

FunctionTableEntryTraits::FunctionTableEntryTraits()
{
    // The position in this array is the column number that functionTablePointText and commitCell
    // go by, so the order must match kInputColumn and kOutputColumn.
    const struct {
        const char16_t* header;
        const char16_t* widgetId;
    } specs[] = {{u"Input", u"FunctionTableModel/Input"}, {u"Output", u"FunctionTableModel/Output"}};
    for (int column = 0; column < 2; ++column) {
        Column declared(zarn::translate(specs[column].header).str());
        declared.headerToolTip = String(specs[column].widgetId);
        declared.textFn = [column](const FunctionTable::Entry& point) { return functionTablePointText(point, column); };
        // Captures the traits' own address, so the traits must stay where they were constructed.
        // panel is looked up on each call: it is null before the panel sets it and after the
        // panel's destructor clears it, and then there is no editor.
        declared.editorFn = [this](FunctionTable::Entry& point, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
            return panel != nullptr ? panel->createCellEditor(point, params) : nullptr;
        };
        columns.push_back(std::move(declared));
    }
}

// --- FunctionTableEditorPanel ---

wxBEGIN_EVENT_TABLE(FunctionTableEditorPanel, gw::Panel)
    EVT_MENU(FunctionTableEditorPanel::kCopyCommand, FunctionTableEditorPanel::onCopyCommand)
    EVT_MENU(FunctionTableEditorPanel::kPasteCommand, FunctionTableEditorPanel::onPasteCommand)
wxEND_EVENT_TABLE()

FunctionTableEditorPanel::FunctionTableEditorPanel(wxWindow* parent)
    : gw::Panel(parent, "FunctionTableEditorPanel"), table_(new FunctionTable),
      gridEditor_(std::make_unique<gw::GenericModelEditor>())
{
    rows_.traits().panel = this;
    viewModel_.setSource(&rows_);
    // Passes the rows' change notice on to the panel's owner; onOption relies on this link to
    // announce a changed flag.
    rows_.selectionChanged.connect(this, [this] { changed.emit(); });

    interpolate_ = new gw::CheckBox(this, zarn::translate(u"Interpolate").str());
    signed_ = new gw::CheckBox(this, zarn::translate(u"Signed").str());
    interpolate_->SetValue(table_->interpolate());
    signed_->SetValue(table_->isSigned());
    interpolate_->clicked.connect(this, [this](bool on) { onOption(true, on); });
    signed_->clicked.connect(this, [this](bool on) { onOption(false, on); });

    wxBoxSizer* gridPart = gridEditor_->createGrid(this, kFunctionTableGridOptions);
    gw::AbstractModelGrid* grid = gridEditor_->grid();
    gridEditor_->setModel(&viewModel_);
    gridEditor_->setEditorFactory(&rows_);
    grid->SetMinSize(FromDIP(wxSize(100, 120)));
    grid->setMinColumnWidth(static_cast<float>(FromDIP(48)));
    grid->AbstractGrid::contextMenu().connect(this, [this](int, int) { onContextMenu(); });
    gridEditor_->button(gw::GenericModelEditor::Add)->clicked().connect(this, [this] { onInsert(); });
    gridEditor_->button(gw::GenericModelEditor::Remove)->clicked().connect(this, [this] { onRemove(); });

    auto* options = new gw::BoxSizer(wxHORIZONTAL, gw::standardSpacing());
    options->Add(interpolate_, 0, wxALIGN_CENTER_VERTICAL);
    options->Add(signed_, 0, wxALIGN_CENTER_VERTICAL);
    options->AddStretchSpacer(1);
    auto* column = new gw::BoxSizer(wxVERTICAL, gw::standardSpacing());
    column->Add(options, 0, wxEXPAND);
    column->Add(gridPart, 1, wxEXPAND);
    SetSizer(column);

    // The accelerators arrive as menu commands, which the event table routes to onCopyCommand and
    // onPasteCommand.
    wxAcceleratorEntry keys[2];
    keys[0].Set(wxACCEL_CTRL, 'C', kCopyCommand);
    keys[1].Set(wxACCEL_CTRL, 'V', kPasteCommand);
    SetAcceleratorTable(wxAcceleratorTable(2, keys));

    // helpId registers a key that no help table has, so that the panel also
    // builds without the program's help index.
    zarn::AssignHelpId(gw::helpId("FunctionTableEditorPanel/interpolate"), interpolate_);
    zarn::AssignHelpId(gw::helpId("FunctionTableEditorPanel/isSigned"), signed_);
}

FunctionTableEditorPanel::~FunctionTableEditorPanel()
{
    // Set first, so that a commit set off by the closing editor or grid returns early from
    // commitCell and leaves the rows alone.
    closing_ = true;
    // The grid and its editor go before the models they show.
    gridEditor_->closeEditor(zarn::CloseEditorAction::Cancel);
    // Left to the base class destructor, the children would go only after rows_ and viewModel_ had
    // been destroyed.
    DestroyChildren();
    rows_.traits().panel = nullptr;
}

FunctionTable::Entry FunctionTableEditorPanel::newPoint()
{
    return {ScalarValue::fromSigned(0, ScalarValue::kS32), ScalarValue::fromDouble(0.0)};
}

// Copies into the object table_ already points to, so holders of a pointer from table() see the
// new content. modified_ is not changed here; while it is clear, table() returns the copied table
// as it is.
void FunctionTableEditorPanel::setTable(const FunctionTable& table)
{
    *table_ = table;
    interpolate_->SetValue(table.interpolate());
    signed_->SetValue(table.isSigned());
    replaceRows(table.entries());
}

// Returns the panel's own shared table, not a copy. Only table_ is sorted, so the grid keeps the
// order in which points were entered. Text still in an open cell editor is not included.
zarn::RCPtr<FunctionTable> FunctionTableEditorPanel::table()
{
    if (modified_) {
        table_->entries().assign(rows_.rows().begin(), rows_.rows().end());
        table_->setInterpolate(interpolate_->GetValue());
        table_->setSigned(signed_->GetValue());
        table_->sortEntries();
        table_->updateBounds();
        modified_ = false;
    }
    return table_;
}

// The vector is changed directly, behind the model's back, so the two notices must enclose the
// change for the views to let go of old rows and read the new ones.
void FunctionTableEditorPanel::replaceRows(const std::vector<FunctionTable::Entry>& points)
{
    rows_.notifyAboutToReset();
    rows_.rows().assign(points.begin(), points.end());
    rows_.notifyReset();
}

void FunctionTableEditorPanel::endCellEdit()
{
    gridEditor_->closeEditor(zarn::CloseEditorAction::Commit);
}

// Gives -1 without a selection, which insertPoint takes as a request to append.
int FunctionTableEditorPanel::selectedRow() const
{
    const zarn::ModelIndex first = gridEditor_->selection().first();
    return first.isValid() ? first.row() : -1;
}

void FunctionTableEditorPanel::insertPoint(int row)
{
    modified_ = true;
    // A row that is no point (the extra row, none) appends.
    rows_.insert(row, newPoint());
}

void FunctionTableEditorPanel::removePoint(int row)
{
    modified_ = true;
    rows_.eraseRow(row);
}

void FunctionTableEditorPanel::onInsert()
{
    endCellEdit();
    // The row is read after the commit, because committing a new row appends a point to the rows.
    insertPoint(selectedRow());
}

void FunctionTableEditorPanel::onRemove()
{
    endCellEdit();
    removePoint(selectedRow());
}

void FunctionTableEditorPanel::onOption(bool interpolate, bool on)
{
    if (interpolate)
        table_->setInterpolate(on);
    else
        table_->setSigned(on);
    // Must be set before the notice below: a listener that calls table() in response would
    // otherwise get the table without the rows' pending changes.
    modified_ = true;
    // The rows' change tells the owner that the table changed.
    rows_.notifySelectionReset();
}

std::unique_ptr<gw::MenuPopup> FunctionTableEditorPanel::makeContextMenu(int row)
{
    // With three points, rows 0 to 2 can be deleted; row 3 and -1 cannot, but Insert stays
    // available there and appends.
    const bool overPoint = row >= 0 && row < rows_.rowCount();
    auto menu = std::make_unique<gw::MenuPopup>();
    // The items hold a guarded pointer, so one that runs after the panel is gone does nothing.
    const zarn::GuardedPtr<FunctionTableEditorPanel> self(this);
    menu->appendItem(kInsertItem, gw::toWx(zarn::translate(u"Insert").str()), {}, [self, row] {
        if (self)
            self->insertPoint(row);
    });
    menu->appendItem(kDeleteItem, gw::toWx(zarn::translate(u"Delete").str()), {}, [self, row] {
        if (self)
            self->removePoint(row);
    })->Enable(overPoint);
    menu->appendSeparator();
    menu->appendItem(kCopyItem, gw::toWx(zarn::translate(u"Copy (excel friendly)\tCtrl+C").str()), {}, [self] {
        if (self)
            self->copy();
    });
    menu->appendItem(kPasteItem, gw::toWx(zarn::translate(u"Paste\tCtrl+V").str()), {}, [self] {
        if (self)
            self->paste();
    });
    return menu;
}

void FunctionTableEditorPanel::onContextMenu()
{
    gw::AbstractModelGrid* grid = gridEditor_->grid();
    const wxPoint at = grid->viewport() != nullptr ? grid->viewport()->ScreenToClient(wxGetMousePosition())
                                                    : grid->ScreenToClient(wxGetMousePosition());
    const zarn::ModelIndex under = grid->indexAtClient(at.x, at.y);
    const std::unique_ptr<gw::MenuPopup> menu = makeContextMenu(under.isValid() ? under.row() : -1);
    endCellEdit();
    // PopupMenu returns once the menu is dismissed, so the local pointer keeps the menu alive long
    // enough.
    PopupMenu(menu.get());
}

// Writes a header line, then one line per point in grid order: raw 1 and real 2.5 become 1, a tab
// and 2.5. If the clipboard cannot be opened, nothing is copied and no message appears.
void FunctionTableEditorPanel::copy()
{
    String text(u"Raw\tReal\n");
    for (const FunctionTable::Entry& point : rows_.rows())
        text += String::number(point.raw.toDouble(), 'g', -1) + u"\t" + String::number(point.real.toDouble(), 'g', -1) +
                u"\n";
    wxClipboardLocker clipboard;
    if (!clipboard)
        return;
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(gw::toWx(text)));
}

// Replaces all points with those read from the clipboard, but leaves both option boxes as they
// are. A clipboard that cannot be opened or holds no text is ignored silently; text that gives no
// points brings up a message and leaves the rows untouched.
void FunctionTableEditorPanel::paste()
{
    String text;
    {
        wxClipboardLocker clipboard;
        if (!clipboard)
            return;
        if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && !wxTheClipboard->IsSupported(wxDF_TEXT))
            return;
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = gw::fromWx(data.GetText());
    }
    // The clipboard is closed before a message box runs its own event loop.
    text.trim();
    if (text.empty()) {
        showIncompatibleClipboard();
        return;
    }
    // More points than the store can hold read as none, too.
    const FunctionTable read = FunctionTable::fromText(text);
    if (read.entries().empty()) {
        showIncompatibleClipboard();
        return;
    }
    // Done only once the text has proved usable, and before the rows are replaced, so that no
    // editor stays open on a row that is gone.
    endCellEdit();
    modified_ = true;
    replaceRows(read.entries());
}

void FunctionTableEditorPanel::showIncompatibleClipboard()
{
    gw::AppMessageBox(zarn::translate(u"The clipboard does not appear to have compatible data").str(), kInformationStyle,
                      this);
}

void FunctionTableEditorPanel::onCopyCommand(wxCommandEvent&)
{
    copy();
}

void FunctionTableEditorPanel::onPasteCommand(wxCommandEvent&)
{
    paste();
}

// point is used only for the starting text. The commit finds its row again through params, since a
// reference into the rows could dangle once they are inserted, erased or replaced.
wxWindow* FunctionTableEditorPanel::createCellEditor(const FunctionTable::Entry& point,
                                                     const zarn::FieldTraitsEditorParams& params)
{
    const String shown = params.newRow ? String() : functionTablePointText(point, params.index.column());
    auto* edit = new gw::TextEdit(params.parent, shown);
    edit->setValidator(zarn::RCPtr<gw::Validator>(new FunctionTableCellValidator));
    // With everything selected, the first key typed replaces the old value.
    edit->SelectAll();
    const zarn::GuardedPtr<FunctionTableEditorPanel> self(this);
    // The value is in the rows once committed: the edit then only ends.
    edit->valueChanged.connect(edit, [self, params](const String& text) {
        if (self)
            self->commitCell(params, text);
    });
    edit->enterPressed.connect(edit, [host = params.host](const String&) {
        if (host != nullptr)
            host->closeEditor(zarn::CloseEditorAction::Cancel);
    });
    return edit;
}

void FunctionTableEditorPanel::commitCell(const zarn::FieldTraitsEditorParams& params, const String& text)
{
    if (closing_)
        return;
    const int column = params.index.column();
    ScalarValue value = ScalarValue::fromString(text);
    // Output values are stored as doubles whatever was typed, while Input keeps its type: "@4u:7"
    // stays typed as Input but becomes the double 7 as Output.
    if (column == FunctionTableEntryTraits::kOutputColumn)
        value.convertTo(ScalarValue::kDouble);
    modified_ = true;
    const int row = params.index.row();
    // Anything that is not an existing point becomes a new one. With three points, row 1 is
    // overwritten, while the new row or an index of 3 appends.
    if (!params.newRow && row >= 0 && row < rows_.rowCount()) {
        FunctionTable::Entry& point = rows_.item(row);
        (column == FunctionTableEntryTraits::kInputColumn ? point.raw : point.real) = value;
        rows_.notifySelection(zarn::ModelSelection(rows_.index(row, column, zarn::ModelIndex::invalid())));
    } else {
        // The half that was not typed keeps its default: entering 5 as Input appends raw 5 with
        // real 0.
        FunctionTable::Entry point = newPoint();
        (column == FunctionTableEntryTraits::kInputColumn ? point.raw : point.real) = value;
        rows_.append(point);
    }
    // Cancel, because the value is already in the rows and nothing is left to commit.
    if (params.host != nullptr)
        params.host->closeEditor(zarn::CloseEditorAction::Cancel);
}

} // namespace channels
