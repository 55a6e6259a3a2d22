/*
 * Shows the current row of a model grid in a wxComboCtrl and reports when that row changes. The
 * selection lives in the pop-up's grid, not in the combo: setters, keys and the wheel change it
 * there, and the current index is read back from it. Such changes then pass through
 * notifyIfChanged(), which compares the index with lastIndex_ and emits only on a difference.
 * setPopup() has to run before a model, an index or a value is set, since without a pop-up grid
 * those calls return early.
 */
#include "zarn/gui/wx/combo/ModelComboBox.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/textctrl.h>

#include "zarn/gui/wx/combo/ComboBoxSupport.h"
#include "zarn/gui/wx/combo/ComboColours.h"
#include "zarn/gui/wx/combo/ComboPainter.h"
#include "zarn/gui/wx/combo/ModelGridComboPopup.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/support/TypedCharacter.h"

namespace zarn::gui::wx {

namespace {
// The face is the combo's own: the renderer adds decoration and text only.
constexpr int kFaceParts = kPartDecoration | kPartText;

// Wheel turns over every closed model combo add up here.
int& modelComboWheelRemainder()
{
    static int remainder = 0;
    return remainder;
}

// The column the combo's indexes carry, the node kept.
ModelIndex withColumn(const ModelIndex& index, int column)
{
    return ModelIndex(index.row(), column, index.node());
}
} // namespace

ModelComboBoxBase::ModelComboBoxBase(wxWindow* parent, long style)
    : wxComboCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                  adjustControlBorder(style) | wxTE_PROCESS_ENTER, wxDefaultValidator, wxS("comboBox"))
{
    // wxComboCtrl keeps this colour for its text field only; the window's
    // own is the face the dark painter fills.
    SetBackgroundColour(systemColour(SystemColour::Window));
    wxControl::SetBackgroundColour(systemColour(SystemColour::Window));
    if (applyDarkComboColours(*this))
        Bind(wxEVT_PAINT, &ModelComboBoxBase::onPaint, this);
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    Bind(wxEVT_TEXT, &ModelComboBoxBase::onText, this);
    Bind(wxEVT_TEXT_ENTER, &ModelComboBoxBase::onTextEnter, this);
    // Keys come through the hook: it sees them before the text field and
    // before the frame's accelerators.
    Bind(wxEVT_CHAR_HOOK, &ModelComboBoxBase::onCharHook, this);
    Bind(wxEVT_MOUSEWHEEL, &ModelComboBoxBase::onMouseWheel, this);
    dropSelectionOnFocusLoss(*this);
    if (wxTextCtrl* entry = GetTextCtrl())
        entry->Bind(wxEVT_MOUSEWHEEL, &ModelComboBoxBase::onMouseWheel, this);
    Refresh();
}

ModelComboBoxBase::~ModelComboBoxBase()
{
    if (Model* connected = connectedModel_.get())
        connected->selectionChanged.disconnectReceiver(this);
}

void ModelComboBoxBase::setPopup(ModelGridComboPopupBase* popup)
{
    popupBase_ = popup;
    SetPopupControl(popup);
    // Without its text field the control itself takes the keyboard.
    if (GetTextCtrl() == nullptr)
        SetCanFocus(true);
    // A choice made in the list comes back through this signal, which is what leads to
    // notifyIfChanged(); the model's own selectionChanged only refreshes the text.
    if (popup != nullptr)
        popup->chosen().connect(this, &ModelComboBoxBase::syncFromPopup);
}

AbstractModelGrid* ModelComboBoxBase::grid() const
{
    return popupBase_ != nullptr ? popupBase_->grid() : nullptr;
}

void ModelComboBoxBase::setModel(Model* model)
{
    AbstractModelGrid* list = grid();
    if (list == nullptr)
        return;
    if (Model* old = connectedModel_.get(); old != nullptr && old != model)
        old->selectionChanged.disconnectReceiver(this);
    list->setModel(model);
    connectedModel_ = model;
    if (model != nullptr) {
        // Dropped first so that setting the same model twice leaves one connection, not two.
        model->selectionChanged.disconnectReceiver(this);
        model->selectionChanged.connectN(this, &ModelComboBoxBase::refreshText, Arity<0>{});
    }
}

Model* ModelComboBoxBase::model() const
{
    AbstractModelGrid* list = grid();
    return list != nullptr ? list->model() : nullptr;
}

ModelIndex ModelComboBoxBase::currentIndex() const
{
    AbstractModelGrid* list = grid();
    if (list == nullptr || list->selection().isEmpty())
        return ModelIndex::invalid();
    const ModelIndex first = list->selection().first();
    // A whole row stands for the combo's column.
    return first.signedColumn() < 0 ? withColumn(first, column_) : first;
}

// The caller's column is replaced by column_, so any cell of a row selects the same entry. An
// invalid index clears the selection. Setting the index that is already current repaints but emits
// nothing.
void ModelComboBoxBase::setCurrentIndex(const ModelIndex& index)
{
    AbstractModelGrid* list = grid();
    if (list == nullptr)
        return;
    if (index.isValid())
        list->select(ModelSelection(withColumn(index, column_)));
    else
        list->clearSelection();
    showPopupText();
    notifyIfChanged();
}

void ModelComboBoxBase::moveSelection(int step)
{
    AbstractModelGrid* list = grid();
    Model* m = model();
    if (list == nullptr || m == nullptr)
        return;
    const int rows = list->rowAxis().count();
    if (rows <= 0)
        return;
    const ModelIndex current = currentIndex();
    // Clamped to the rows there are: with 5 rows, a step of 1 from row 4 gives min(5, 4) = 4, and
    // a step of -2 from row 1 gives max(-1, 0) = 0. The ends hold rather than wrap.
    const int row = std::max(std::min(current.row() + step, rows - 1), 0);
    setCurrentIndex(withColumn(m->index(row, column_, ModelIndex::invalid()), column_));
}

// Text that matches no row leaves the selection alone. The order matters for an editable combo:
// showPopupText() first writes the selected row's text, then the given text replaces it, so
// unmatched text still appears. A read-only combo keeps showing the selected row.
void ModelComboBoxBase::setValue(const String& text)
{
    if (popupBase_ == nullptr)
        return;
    popupBase_->SetStringValue(toWx(text));
    showPopupText();
    if (!HasFlag(wxCB_READONLY))
        SetText(toWx(text));
    notifyIfChanged();
}

String ModelComboBoxBase::currentText() const
{
    const Model* m = model();
    const ModelIndex index = currentIndex();
    if (m == nullptr || !index.isValid())
        return String();
    String text = m->text(index, kEditRole);
    if (text.empty())
        text = m->text(index, kDisplayRole);
    return text;
}

void ModelComboBoxBase::setCellRenderer(RCPtr<GridCellRenderer> renderer)
{
    // paintFace() lets the cell renderer draw on the closed combo only once this flag is set.
    rendererSet_ = true;
    if (AbstractModelGrid* list = grid())
        list->setCellRenderer(std::move(renderer));
    Refresh();
}

void ModelComboBoxBase::setCellRenderer(IGridCellRenderer* renderer)
{
    rendererSet_ = true;
    if (AbstractModelGrid* list = grid())
        list->setCellRenderer(renderer);
    Refresh();
}

void ModelComboBoxBase::fitToContent()
{
    int widest = 0;
    if (const Model* m = model()) {
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        const int rows = m->rowCount(ModelIndex::invalid());
        for (int row = 0; row < rows; ++row) {
            const String text = m->text(m->index(row, 0, ModelIndex::invalid()), kDisplayRole);
            widest = std::max(widest, dc.GetTextExtent(toWx(text)).x);
        }
    }
    // With a best width of 100, a widest text of 180 and a scaled margin of 32, the width becomes
    // 212; with no model or no rows it is 132. The height is left to the control.
    SetInitialSize(wxSize(std::max(GetBestSize().x, widest) + scaleByDpi(this, 32), wxDefaultCoord));
}

unsigned ModelComboBoxBase::paintStateFlags() const
{
    return comboStateFlags(*this, IsPopupShown());
}

void ModelComboBoxBase::onCurrentChanged(const ModelIndex& index)
{
    // A currentChanged handler may destroy the combo, and currentText() below reads members, so
    // the guard is checked between the two signals.
    const GuardedPtr<ModelComboBoxBase> alive(this);
    currentChanged_.emit(index);
    if (!alive)
        return;
    textChanged_.emit(currentText());
}

bool ModelComboBoxBase::sameAsLast(const ModelIndex& index) const
{
    return index == lastIndex_;
}

void ModelComboBoxBase::notifyIfChanged()
{
    const ModelIndex index = currentIndex();
    if (sameAsLast(index)) {
        Refresh();
        return;
    }
    // Stored before emitting: a handler that ends up here again with the same row finds no change
    // and does not emit a second time.
    lastIndex_ = index;
    const GuardedPtr<ModelComboBoxBase> alive(this);
    onCurrentChanged(lastIndex_);
    if (alive)
        Refresh();
}

void ModelComboBoxBase::syncFromPopup()
{
    showPopupText();
    notifyIfChanged();
}

void ModelComboBoxBase::refreshText()
{
    showPopupText();
}

void ModelComboBoxBase::showPopupText()
{
    if (popupBase_ != nullptr)
        SetText(popupBase_->GetStringValue());
}

void ModelComboBoxBase::onText(wxCommandEvent& event)
{
    event.Skip();
    // Typing does not look up a row: the index compared is the grid's, so a signal goes out only
    // if the selection has moved since the last one.
    notifyIfChanged();
}

void ModelComboBoxBase::onTextEnter(wxCommandEvent&)
{
    activateOrMoveOn(activated_, *this);
}

void ModelComboBoxBase::onCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
        if (popupBase_ != nullptr) {
            // Read before choose(), which closes the list and would make IsPopupShown() false
            // afterwards. Return in an open list only chooses; with the list closed it also goes
            // on to activation.
            const bool open = IsPopupShown();
            // The open list's highlighted row, or the current one again.
            popupBase_->choose(open ? popupBase_->hoverIndex() : currentIndex());
            if (open)
                return;
        }
        activateOrMoveOn(activated_, *this);
        return;
    }
    // With the list closed the arrow keys change the current row directly. With it open, the break
    // reaches Skip() at the end, since the text field's part is passed over while the list is
    // shown.
    case WXK_UP:
    case WXK_NUMPAD_UP:
        // The open list moves its own highlight.
        if (IsPopupShown())
            break;
        moveSelection(-1);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        if (IsPopupShown())
            break;
        if (event.AltDown())
            ShowPopup();
        else
            moveSelection(1);
        return;
    default:
        break;
    }
    // wxGTK asks the frame's accelerators right after this hook, so the text
    // field takes its typing keys now.
    static const KeyCaptureSet textKeys{{'A', KeyCombination::kControl}};
    if (wxTextCtrl* field = GetTextCtrl(); field != nullptr && !IsPopupShown() && keepTextKey(*field, textKeys, event))
        return;
    event.Skip();
}

void ModelComboBoxBase::onMouseWheel(wxMouseEvent& event)
{
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    if (IsPopupShown()) {
        if (popupBase_ != nullptr)
            popupBase_->forwardWheel(event);
        return;
    }
    const int steps = accumulateWheel(modelComboWheelRemainder(), event.GetWheelRotation(), event.GetWheelDelta());
    // A positive count moves towards row 0, hence the minus; a turn that yields no whole step
    // moves nothing.
    if (steps != 0)
        moveSelection(-steps);
}

void ModelComboBoxBase::paintFace(wxDC& dc)
{
    const bool border = GetWindowBorderSize() != wxSize(0, 0) || !HasFlag(wxBORDER_NONE);
    const unsigned state = paintStateFlags();
    const String text = fromWx(GetValue());
    const int button = GetButtonSize().x;
    paintCombo(dc, *this, text, state, button, String(), border);
    AbstractModelGrid* list = grid();
    const ModelIndex index = currentIndex();
    // paintCombo() has already drawn the face; a renderer adds its parts on top only if one was
    // set and a row is current.
    if (!rendererSet_ || list == nullptr || !index.isValid())
        return;
    // For a 200 x 24 client area, a button of 18 and a border, the width drops to 182, deflating
    // gives x 1, width 180 and height 22, and the inset below leaves x 3 and width 177.
    wxRect area(GetClientSize());
    area.width -= button;
    if (border)
        area.Deflate(1);
    area.x += 2;
    area.width -= 3;
    if (area.width <= 0 || area.height <= 0)
        return;
    GridCellRenderInfo info(list->viewport(), &dc);
    info.grid = list;
    info.row = index.row();
    info.column = 0;
    info.cellRect = area;
    info.font = GetFont();
    info.cellText = text;
    dc.SetFont(info.font);
    const wxSize extent = dc.GetTextExtent(toWx(text));
    info.rect = wxRect(area.x, area.y + (area.height - extent.y) / 2, area.width, extent.y);
    const ComboColours colours(*this, state);
    info.background = colours.face;
    info.text = colours.text;
    // Keeps a renderer that draws past its rectangle off the button and the border.
    wxDCClipper clip(dc, area);
    list->cellRenderer().drawParts(info, kFaceParts);
}

void ModelComboBoxBase::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    paintFace(dc);
}

// ModelComboBox.

ModelComboBox::ModelComboBox(wxWindow* parent, long style) : ModelComboBoxBase(parent, style)
{
    popup_ = new ModelGridComboPopup(this);
    setPopup(popup_);
    Refresh();
}

ModelComboBox::~ModelComboBox() = default;

// The pop-up is told as well because it updates its row height along with the font. The result
// speaks for the combo alone.
bool ModelComboBox::SetFont(const wxFont& font)
{
    const bool changed = ModelComboBoxBase::SetFont(font);
    if (popup_ != nullptr)
        popup_->SetFont(font);
    return changed;
}

} // namespace zarn::gui::wx
