/*
 * Lets the user set one colour by typing it, taking a suggestion or using a modal dialog, and
 * shows it as a swatch and a text. These ways all end in applyColour(), which stores the colour,
 * adds it to the recent list, refreshes the display and emits colourChanged_ last. Receivers of
 * that signal may destroy the picker, so callers that go on afterwards hold a guarded pointer. The
 * size of the dialog is shared by all pickers in the process.
 */
#include "zarn/gui/wx/colours/ColourPicker.h"

#include <cstdlib>

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/colours/ColourCellColours.h"
#include "zarn/gui/wx/colours/ColourModel.h"
#include "zarn/gui/wx/colours/ColourModelAutoComplete.h"
#include "zarn/gui/wx/colours/ColourPickerDialog.h"
#include "zarn/gui/wx/colours/ColourSwatchModel.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/core/ColourSource.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/ColourGridCellRenderer.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace zarn::gui::wx {

namespace {

wxSize& colourPickerRememberedSize()
{
    // A width or height of -1 means that no size is remembered yet.
    static wxSize size(-1, -1);
    return size;
}

int colourPickerTextHeight()
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    int height = 0;
    // Measuring text takes a window. Before a top window exists the pixel size of the font stands
    // in, and 14 covers a result that is zero or negative.
    wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (top != nullptr) {
        top->GetTextExtent(wxS("Tp"), nullptr, &height, nullptr, nullptr, &font);
    } else {
        height = font.GetPixelSize().y;
    }
    return height > 0 ? height : 14;
}

} // namespace

wxSize colourPickerDialogSize()
{
    return colourPickerRememberedSize();
}

void setColourPickerDialogSize(const wxSize& size)
{
    colourPickerRememberedSize() = size;
}

ColourPicker::ColourPicker(wxWindow* parent, long style) : Panel(parent, style | wxTAB_TRAVERSAL)
{
    setBackgroundColour(SmartColour(SystemColour::Window));
    const int h = colourPickerTextHeight();
    const wxSize square(h + 2, h + 2);

    swatch_ = new Panel(this);
    swatch_->SetInitialSize(square);
    swatch_->SetMinSize(square);
    swatch_->setPaintCallback(this, &ColourPicker::paintSwatch);
    // The text field takes the picker's keys (F4 opens the dialog); the
    // swatch only shows the colour.
    swatch_->setFocusPolicy(1);
    // wxWANTS_CHARS lets keys such as Tab reach onKey() instead of being used up by dialog
    // navigation.
    text_ = new TextEdit(this, String(), wxBORDER_NONE | wxWANTS_CHARS);
    text_->SetMinSize(wxSize(-1, h + 2));
    button_ = new Button(this, translate(u"..."));
    button_->SetInitialSize(square);
    button_->SetMinSize(square);
    // With a text height of 14 this asks for 200 by 20 pixels, and the swatch and button above are
    // 16 by 16.
    SetInitialSize(wxSize(10 * (h + 6), h + 6));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(swatch_, 0, wxEXPAND | wxALL, 1);
    row->Add(text_, 1, wxEXPAND | wxTOP | wxRIGHT, 1);
    row->Add(button_, 0, wxEXPAND, 0);
    SetSizer(row);

    suggestionModel_ = RefCountedGuardedPtr<ColourModelAutoComplete>(new ColourModelAutoComplete);
    colourModel_ = RefCountedGuardedPtr<ColourModel>(new ColourModel);
    suggestions_ = std::make_unique<AutoCompleteHandler>(text_, this);
    // The delegate answers whether to hide an entry, hence the negation: entries without a set
    // colour are kept out of the suggestions.
    suggestions_->setHideDelegate([this](const ModelIndex& index) { return !isSuggestionAcceptable(index); });
    suggestions_->setModel(suggestionModel_.get());
    suggestions_->setRenderer(RCPtr<GridCellRenderer>(new ColourGridCellRenderer(colourSuggestionCellColour)));
    suggestions_->accepted.connect(this, &ColourPicker::onSuggestionChosen);

    text_->editingFinished.connect(this, &ColourPicker::onTextCommitted);
    text_->textEdited.connect(this, &ColourPicker::onTextEdited);
    // Bound on the text field and on the picker itself, so the shortcuts work whichever of the two
    // has the focus.
    text_->Bind(wxEVT_KEY_DOWN, &ColourPicker::onKey, this);
    Bind(wxEVT_KEY_DOWN, &ColourPicker::onKey, this);
    text_->Bind(wxEVT_MOUSEWHEEL, &ColourPicker::onWheel, this);
    button_->clicked().connect(this, &ColourPicker::showDialog);
    // From here on colour_ can call colourChanged() on this object; the destructor takes the
    // observer off again before anything else goes.
    colour_.addObserver(this);
    Layout();
}

ColourPicker::~ColourPicker()
{
    colour_.removeObserver(this);
    // The handler's pop-up and filter go before the text field they serve.
    suggestions_.reset();
}

void ColourPicker::setColour(const SmartColour& colour)
{
    applyColour(colour);
    // Needed as well as applyColour(), which leaves colour_ as it was when the colours compare
    // equal; the default would then be stale.
    colour_.copyDefault(colour);
    selectWholeWhileFocused(*text_);
}

void ColourPicker::applyColour(const SmartColour& colour)
{
    // A null source marks a plain value. If a named source has the same value it is adopted, so
    // that the text can show a name instead of numbers.
    SmartColour copy(colour);
    if (copy.source() == nullptr) {
        IColourSource* named = namedSourceForValue(copy.rgba());
        if (named != &InvalidColourSource::instance())
            copy.setSource(named);
    }
    // An equal colour emits nothing, but the text is still rewritten, since the user may have
    // typed another spelling of the same colour.
    if (colour_ == copy) {
        updateText();
        swatch_->Refresh();
        return;
    }
    colour_ = copy;
    // No colour is nothing to pick again.
    if (isColourSet(colour_))
        colourModel_->addRecent(colour_);
    updateText();
    swatch_->Refresh();
    // Emitted last, when text, swatch and recent list agree with the new colour, and nothing of
    // the picker is touched afterwards.
    colourChanged_.emit(colour_);
}

void ColourPicker::updateText()
{
    String text;
    if (showHex_)
        rgbaToHexText(colour_.rgba(), text);
    else
        colour_.name(text);
    setText(text);
}

void ColourPicker::setText(const String& text)
{
    text_->setText(toWx(text));
}

void ColourPicker::setShowHex()
{
    showHex_ = true;
    updateText();
}

void ColourPicker::setShowText(bool show)
{
    if (show == showText_)
        return;
    showText_ = show;
    wxSizer* row = GetSizer();
    text_->Show(show);
    // With the text hidden, the swatch takes over its share of the free width; otherwise it keeps
    // its minimum size.
    if (wxSizerItem* item = row->GetItem(swatch_))
        item->SetProportion(show ? 0 : 1);
    Layout();
}

void ColourPicker::setHint(const String& text)
{
    text_->SetHint(toWx(text));
}

void ColourPicker::SetToolTip(const wxString& tip)
{
    // The text and the swatch cover much of the picker, and the tip has to be set on them to show
    // there.
    Panel::SetToolTip(tip);
    text_->SetToolTip(tip);
    swatch_->SetToolTip(tip);
}

void ColourPicker::colourChanged(IColourSource* source)
{
    Panel::colourChanged(source);
    // Other sources can report here too, such as the one for the background, and these need no new
    // swatch.
    if (source == &colour_)
        swatch_->Refresh();
}

bool ColourPicker::isSuggestionAcceptable(const ModelIndex& index) const
{
    return isColourSet(suggestionModel_->colourAt(index.row()));
}

void ColourPicker::paintSwatch(void* object, wxDC& dc)
{
    auto* picker = static_cast<ColourPicker*>(object);
    const SmartColour& colour = picker->colour_;
    dc.SetPen(wxPen(*wxBLACK, 1));
    // An unset colour is drawn as an empty black frame, which tells it apart from a set one.
    if (isColourSet(colour)) {
        const Rgba v = colour.rgba();
        dc.SetBrush(wxBrush(wxColour(v.red, v.green, v.blue, v.alpha)));
    } else {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
    }
    dc.DrawRectangle(wxRect(picker->swatch_->GetClientSize()));
}

void ColourPicker::onKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Escape comes before the pop-up test, so it closes an open list too. Applying the current
    // colour again drops typed text that was not committed, and the selection of -1, -1 marks the
    // whole text.
    if (key == WXK_ESCAPE) {
        suggestions_->hidePopup();
        applyColour(SmartColour(colour_));
        text_->SetSelection(-1, -1);
        return;
    }
    // While the list is open it gets the remaining keys, so F4 or Tab do not act on the picker.
    if (suggestions_->isPopupShown()) {
        suggestions_->onKeyDown(event);
        return;
    }
    const bool alt = event.GetModifiers() == wxMOD_ALT;
    switch (key) {
    case WXK_UP:
    case WXK_DOWN:
        // Only Alt with an arrow opens the dialog. Plain arrows end here as well and never reach
        // the text field.
        if (alt)
            showDialog();
        return;
    case WXK_F2:
    case WXK_F4:
        showDialog();
        return;
    case WXK_TAB:
        if (tabNavigation_) {
            Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
            return;
        }
        break;
    default:
        break;
    }
    event.Skip();
}

void ColourPicker::onWheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    // Small turns are added up until they make a full step. With a delta of 120, two turns of 60
    // give one line; a turn of -150 gives -1 line and leaves -30 for the next event.
    wheelRest_ += event.GetWheelRotation();
    if (std::abs(wheelRest_) < delta)
        return;
    const int lines = wheelRest_ / delta;
    wheelRest_ %= delta;
    if (!suggestions_->isPopupShown())
        return;
    ModelGrid* grid = suggestions_->grid();
    int first = 0;
    int last = 0;
    grid->visibleRows(first, last);
    // Scrolls just past the visible edge. With rows 5 to 12 in view, one line up aims at row 4 and
    // one line down at row 13, before clamping to the model.
    const int target = lines > 0 ? first - lines : last - lines;
    const int rows = grid->model() != nullptr ? grid->model()->rowCount() : 0;
    // std::clamp needs a lower bound no greater than the upper one, which an empty model would
    // break.
    if (rows > 0)
        grid->ensureCellVisible(std::clamp(target, 0, rows - 1), 0);
}

void ColourPicker::onTextCommitted(const String& text)
{
    // The text the colour shows already stands for it; a colour that does
    // not read back from its own name (a tint) must not be lost that way.
    String shown;
    if (showHex_)
        rgbaToHexText(colour_.rgba(), shown);
    else
        colour_.name(shown);
    if (text == shown)
        return;
    // An emptied field leaves the colour unset.
    if (trim(text).empty()) {
        applyColour(SmartColour());
        return;
    }
    SmartColour typed;
    String why;
    if (!readTypedColour(text, typed, &why)) {
        // The colour stays and shows again; the user is told why once the
        // key or the focus change that committed the text is done.
        updateText();
        // The call runs later from the event loop, when the picker may be gone, so the guarded
        // pointer is tested first and why is captured by value.
        CallAfter([self = GuardedPtr<ColourPicker>(this), why] {
            if (self)
                messageBoxOrQueue(why, self.get());
        });
        return;
    }
    applyColour(typed);
}

void ColourPicker::onTextEdited(const String& text)
{
    // The caret is saved first, because showing the pop-up and setting the focus again can move
    // it.
    const long caret = text_->GetInsertionPoint();
    suggestions_->updateSuggestions(text, GetScreenRect());
    text_->SetFocus();
    text_->SetInsertionPoint(caret);
}

void ColourPicker::onSuggestionChosen(const ModelIndex& index)
{
    // Copied out before applyColour(), which adds to the recent list and so can shift the rows
    // that index refers to.
    const SmartColour chosen = suggestionModel_->colourAt(index.row());
    if (!isColourSet(chosen))
        return;
    GuardedPtr<ColourPicker> self(this);
    applyColour(chosen);
    // A chosen colour is committed as by Enter: the keyboard leaves the text.
    if (self)
        text_->focusParent();
}

void ColourPicker::showDialog()
{
    auto* dialog = new ColourPickerDialog(this, title_);
    // The dialog is a child of the picker and can be destroyed along with it. The weak reference
    // then turns null, and DialogEnd deletes the dialog only if it still exists, on every way out
    // of the function.
    wxWeakRef<ColourPickerDialog> held(dialog);
    struct DialogEnd {
        wxWeakRef<ColourPickerDialog>& dialog;
        ~DialogEnd()
        {
            if (ColourPickerDialog* d = dialog.get())
                delete d;
        }
    } end{held};
    dialog->setColour(colour_);
    const wxSize remembered = colourPickerRememberedSize();
    if (remembered.x != -1 && remembered.y != -1) {
        dialog->SetSize(remembered);
        dialog->CentreOnScreen(wxBOTH);
    }
    GuardedPtr<ColourPicker> self(this);
    const int result = dialog->ShowModal();
    // ShowModal() runs an event loop in which the picker or the dialog may disappear, so both are
    // tested before use.
    if (result != wxID_OK || !self || !held)
        return;
    // Read before applyColour(), whose receivers may destroy the picker and the dialog with it.
    // After that call only the shared size is written, and only an accepted dialog gets this far.
    const wxSize size = held->GetSize();
    applyColour(held->colour());
    colourPickerRememberedSize() = size;
}

} // namespace zarn::gui::wx
