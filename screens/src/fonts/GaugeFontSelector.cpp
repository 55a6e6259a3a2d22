/*
 * Edits one font in a row of controls: face field, bold and italic buttons, dialog button and size
 * box. User edits go into font_ and are reported through fontChanged, while setFont loads a font
 * into the controls and leaves the reporting to its callers. Face names come from the one shared
 * faces model, which also feeds the suggestions shown while typing. The last part binds a selector
 * to a font property in both directions and registers that binding as the property's editor.
 */
#include <screens/fonts/GaugeFontSelector.h>

#include <screens/fonts/GaugeFontDialog.h>
#include <screens/fonts/GaugeFontFacesModel.h>

#include <setup/document/SetupModel.h>

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <algorithm>

#include "zarn/base/Format.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/button/ToggleButtonColours.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/gui/wx/support/MultipleValuesHint.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyEditorRegistry.h"

namespace gw = zarn::gui::wx;
using zarn::GaugeFont;
using zarn::String;

namespace {

GaugeFontFacesModel& faces()
{
    return GaugeFontFacesModel::instance();
}

// A row outside the model, such as the -1 that findFaceRow gives for an unknown name, yields the
// static empty string, so the returned reference is valid then too.
const String& faceAt(int row)
{
    static const String none;
    GaugeFontFacesModel& model = faces();
    if (row < 0 || row >= model.rowCount(zarn::ModelIndex()))
        return none;
    return model.item(row);
}

// Compares names exactly and returns the first match, or -1 if there is none.
int findFaceRow(const String& name)
{
    const auto& rows = faces().rows();
    const auto it = std::find(rows.begin(), rows.end(), name);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

GaugeFontSelector::DialogRunner& dialogRunner()
{
    // One runner serves all selectors, and being returned by reference it can be replaced by
    // setDialogRunner. The default blocks in a modal dialog and writes to out only on OK, so a
    // cancelled dialog leaves it as it was.
    static GaugeFontSelector::DialogRunner runner = [](wxWindow* parent, const String& title, const GaugeFont& font,
                                                       const std::shared_ptr<Setup>& setup, GaugeFont& out) {
        GaugeFontDialog dialog(parent, title, font, setup);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        out = dialog.font();
        return true;
    };
    return runner;
}

} // namespace

GaugeFontSelector::GaugeFontSelector(wxWindow* parent, const String& title, const GaugeFont& font, long style)
    : Panel(parent, style), title_(title)
{
    setBackgroundColour(gw::SmartColour(gw::SystemColour::Window));
    faceEdit_ = new gw::TextEdit(this, String(), wxTE_PROCESS_ENTER);
    faceEdit_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // Made in the row's order, which is the keyboard's.
    bold_ = new gw::BitmapToggleButton(this);
    gw::applyToggleButtonColours(*bold_, u"format-bold.png");
    italic_ = new gw::BitmapToggleButton(this);
    gw::applyToggleButtonColours(*italic_, u"format-italic.png");
    dialogButton_ = new gw::Button(this, String(u"..."), wxBU_EXACTFIT);
    sizeBox_ = new gw::SpinBox(this, kMinSize, kMaxSize, 14);

    const std::unique_ptr<wxScreenDC> dc = gw::createGuiFontScreenDC();
    // The other sizes follow from this height. With a character height of 16, h is 20: the dialog
    // button is 20 by 20, the face field asks for at least 60, and Layout hides that field once
    // less than 20 is left for it.
    const int h = dc->GetCharHeight() + 4;
    dialogButton_->SetMinSize(wxSize(h, h));
    dialogButton_->SetMaxSize(wxSize(h, h));
    faceEdit_->SetMinSize(wxSize(3 * h, h));
    faceFloor_ = h;
    sizeBox_->SetMinSize(wxSize(dc->GetTextExtent(wxS("8888888")).x, h));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(faceEdit_, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(bold_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 1);
    row->Add(italic_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 1);
    row->Add(dialogButton_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 1);
    row->Add(sizeBox_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 1);
    SetSizer(row);

    suggestions_ = std::make_unique<gw::AutoCompleteHandler>(faceEdit_, this);
    suggestions_->setModel(&faces());
    // Any case: the face is cut to the typed length and compared without case.
    suggestions_->setMatchDelegate([this](const String& typed, const zarn::ModelIndex& index) {
        // Typing "ari" cuts "Arial" to "Ari", and both lower to "ari", so the row matches. A name
        // shorter than the typed text cannot match and is turned down before the cut. prefix_ is a
        // member so that its buffer is reused from row to row.
        const String& name = faceAt(index.row());
        if (name.size() < typed.size())
            return false;
        prefix_.assign(name, 0, typed.size());
        return zarn::toLower(prefix_) == zarn::toLower(typed);
    });
    suggestions_->accepted.connect([this](const zarn::ModelIndex& index) { chooseFace(index.row()); });

    faceEdit_->textEdited.connect(this, &GaugeFontSelector::onFaceTyped);
    faceEdit_->editingFinished.connect(this, &GaugeFontSelector::onFaceCommitted);
    // An open popup gets the key first, so that it can be worked from the keyboard. Otherwise Skip
    // is needed: without it wx takes the key as handled and the field never sees it.
    faceEdit_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (suggestions_->isPopupShown())
            suggestions_->onKeyDown(event);
        else
            event.Skip();
    });
    sizeBox_->valueChanged.connect(this, &GaugeFontSelector::onSizeChanged);
    // A typed size the font cannot take is refused with the sizes it takes,
    // rather than stored cut into them.
    sizeBox_->setRefusesOutOfRange(true);
    sizeBox_->refused.connect(this, &GaugeFontSelector::onSizeRefused);
    bold_->valueChanged().connect([this](int) { onStyleToggled(); });
    italic_->valueChanged().connect([this](int) { onStyleToggled(); });
    dialogButton_->clicked().connect(this, &GaugeFontSelector::onDialogButton);

    gw::setHelpId("GaugeFontSelector/fontFace", faceEdit_);
    gw::setHelpId("GaugeFontSelector/pickerButton", dialogButton_);
    gw::setHelpId("GaugeFontSelector/bold", bold_);
    gw::setHelpId("GaugeFontSelector/italic", italic_);
    gw::setHelpId("GaugeFontSelector/fontSize", sizeBox_);

    // Comes last because it writes to the controls made above. An unusable font leaves the size
    // and style controls disabled.
    setFont(font);
}

// Places the row itself instead of leaving it to the panel, because the face field has to be shown
// or hidden before the sizer shares out the width.
bool GaugeFontSelector::Layout()
{
    wxSizer* row = GetSizer();
    if (row == nullptr)
        return Panel::Layout();
    const wxSize room = GetClientSize();
    // CalcMin leaves hidden items out, so the field's minimum is taken off only while it is shown.
    // That keeps this sum the same in both states and stops the field from flickering. With others
    // at 120 and a floor of 20, a room of 150 shows the field and one of 130 hides it.
    const int others = row->CalcMin().x - (faceEdit_->IsShown() ? faceEdit_->GetMinSize().x : 0);
    // A face field thinner than its frame shows nothing and GTK refuses it:
    // it goes until there is room again, its width left to the others.
    const bool face = room.x - others >= faceFloor_;
    if (face != faceEdit_->IsShown())
        faceEdit_->Show(face);
    row->SetDimension(wxPoint(0, 0), room);
    return true;
}

GaugeFontSelector::~GaugeFontSelector()
{
    // Done here while the face field still exists: the base window destroys its children only
    // after this body has run.
    if (suggestions_)
        suggestions_->hidePopup();
}

zarn::Model& GaugeFontSelector::facesModel()
{
    return faces();
}

const String& GaugeFontSelector::faceName(int row)
{
    return faceAt(row);
}

int GaugeFontSelector::faceRow(const String& name)
{
    return findFaceRow(name);
}

// Replaces the runner for every selector, including those already open, from their next press of
// the dialog button.
void GaugeFontSelector::setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

// Returns false for an unusable font. Then only the size and style controls are disabled, while
// font_ and the face text stay as they were. Callers that report a change test this result first
// where the font may be refused.
bool GaugeFontSelector::setFont(const GaugeFont& font)
{
    const bool usable = font.isUsable();
    sizeBox_->Enable(usable);
    bold_->Enable(usable);
    italic_->Enable(usable);
    if (!usable)
        return false;
    font_ = font;
    // Undoes the grey that showPlaceholder may have left.
    faceEdit_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    // An embedded font goes by its display name if it has one; otherwise the face name is shown.
    const String& shown = font.embedded && !font.embeddedDisplayName.empty() ? font.embeddedDisplayName : font.faceName;
    faceEdit_->setText(gw::toWx(shown));
    // While this is set onSizeChanged returns at once, so loading a font is not reported as an
    // edit of its size.
    settingSize_ = true;
    sizeBox_->setValue(font.size);
    settingSize_ = false;
    // Read back from the box, so that font_ holds the size on show even if the box did not keep
    // the one it was given.
    font_.size = static_cast<uint16_t>(sizeBox_->value());
    bold_->setValue((font.style & GaugeFont::kBold) != 0 ? 1 : 0);
    italic_->setValue((font.style & GaugeFont::kItalic) != 0 ? 1 : 0);
    return true;
}

// Changes only the text and colour of the face field; font_ keeps its value, and the next usable
// font given to setFont replaces the placeholder.
void GaugeFontSelector::showPlaceholder(const String& text)
{
    faceEdit_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    faceEdit_->setText(gw::toWx(text));
}

void GaugeFontSelector::setSetup(std::shared_ptr<Setup> setup)
{
    setup_ = std::move(setup);
}

void GaugeFontSelector::chooseFace(int row)
{
    const String& name = faceAt(row);
    if (name.empty())
        return;
    // Works on a copy, so that a font refused by setFont leaves font_ untouched and nothing is
    // emitted.
    GaugeFont copy = font_;
    copy.setBitmapFace(name);
    if (setFont(copy))
        fontChanged.emit(font_);
}

void GaugeFontSelector::onFaceTyped(const String& text)
{
    // The popup is given the rectangle of the whole selector, not just that of the face field.
    suggestions_->updateSuggestions(text, GetScreenRect());
}

void GaugeFontSelector::onFaceCommitted(const String& text)
{
    // With the popup open the choice belongs to its accepted signal, which calls chooseFace
    // itself.
    if (suggestions_->isPopupShown())
        return;
    // Clearing the field is not an edit: the current font is loaded again and fontChanged is not
    // emitted.
    if (text.empty()) {
        setFont(font_);
        return;
    }
    // Exact and case-sensitive: "arial" names no face.
    const int row = findFaceRow(text);
    // An unknown name leaves font_ as it is and reports nothing.
    if (row >= 0)
        chooseFace(row);
}

void GaugeFontSelector::onSizeChanged(int size)
{
    if (settingSize_)
        return;
    GaugeFont copy = font_;
    copy.size = static_cast<uint16_t>(size);
    // Sets the box again under settingSize_, so this handler does not run into itself.
    setFont(copy);
    fontChanged.emit(font_);
}

void GaugeFontSelector::onSizeRefused(const String& text)
{
    const String why = zarn::translate(u"\"%0\" is not a font size: a whole number from %1 to %2 is expected")
                           .arg(text)
                           .arg(kMinSize)
                           .arg(kMaxSize)
                           .str();
    // Told once the key or the focus change that ended the typing is done;
    // a click elsewhere may take the row, and this selector, away meanwhile.
    const wxWeakRef<wxWindow> window(wxGetTopLevelParent(this));
    // The call captures the finished text and a weak reference to the top-level window, never this
    // selector, which may be gone by then. The reference reads as null once that window is
    // destroyed.
    wxTheApp->CallAfter([window, why] { gw::messageBoxOrQueue(why, window.get()); });
}

void GaugeFontSelector::onStyleToggled()
{
    // Clears just the two bits the buttons stand for and sets them again from the buttons, so
    // other style bits survive. With italic on and bold just pressed, both end up set.
    uint32_t style = font_.style & ~(GaugeFont::kBold | GaugeFont::kItalic);
    if (bold_->getValue() != 0)
        style |= GaugeFont::kBold;
    if (italic_->getValue() != 0)
        style |= GaugeFont::kItalic;
    font_.style = style;
    fontChanged.emit(font_);
}

void GaugeFontSelector::onDialogButton()
{
    GaugeFont chosen;
    // chosen is read only if the runner returns true, and an unusable choice is dropped by setFont
    // without a report.
    if (dialogRunner()(this, title_, font_, setup_, chosen) && setFont(chosen))
        fontChanged.emit(font_);
}

namespace {

template <typename P>
std::shared_ptr<Setup> setupOfProperty(P& property)
{
    // Checked at compile time, so policies without a setupModel member also compile and give a
    // null setup.
    if constexpr (requires { property.policy().setupModel; }) {
        if (auto* model = dynamic_cast<SetupModel*>(property.policy().setupModel))
            return model->shared_from_this();
    }
    return {};
}

template <typename P>
void showFontValue(P& property, GaugeFontSelector& selector)
{
    if (property.hasSingleValue()) {
        selector.setFont(property.value());
    } else {
        selector.setFont(GaugeFont());
        // Must follow setFont, which can write the text and colour of the same field.
        selector.showPlaceholder(gw::multipleValuesText());
    }
}

template <typename P>
wxWindow* bindFontSelector(zarn::Model* model, zarn::Property& base, wxWindow* parent, long style)
{
    // The cast is unchecked: base must really be a P. The registration below ensures this by
    // pairing each typeid with the function made for that same type.
    auto* property = &static_cast<P&>(base);
    // The parent window owns the selector and deletes it, as wx does with child windows.
    auto* selector = new GaugeFontSelector(parent, zarn::translate(u"Select Font"), GaugeFont(), style);
    selector->setSetup(setupOfProperty(*property));
    showFontValue(*property, *selector);
    zarn::GuardedPtr<P> handle(property);
    zarn::GuardedPtr<GaugeFontSelector> control(selector);
    // Property to selector: a value changed elsewhere is shown here. Both ends are held by guarded
    // pointers and checked on each call, since either may go before the other.
    property->valueChanged.connect(selector, [handle, control](const GaugeFont&) {
        P* p = handle.get();
        GaugeFontSelector* c = control.get();
        if (p && c && !p->isExpired())
            showFontValue(*p, *c);
    });
    zarn::GuardedPtr<zarn::Model> owner(model);
    // Selector to property: the value is written first and the model told afterwards, so whoever
    // reacts to the notice reads the new font.
    selector->fontChanged.connect([handle, owner](const GaugeFont& font) {
        gw::writeEditedValue(handle, font);
        if (zarn::Model* m = owner.get())
            m->notifySelectionReset();
    });
    return selector;
}

} // namespace

void registerGaugeFontPropertyEditor()
{
    // In place of the toolkit layer's face combo, plain and undoable alike.
    using Plain = zarn::PropertyBase2<zarn::IntToType<1>, GaugeFont, zarn::GaugeFontPropertyPolicy>;
    using Undoable =
        zarn::PropertyBase2<zarn::IntToType<1>, GaugeFont, zarn::UndoPropertyPolicy<zarn::GaugeFontPropertyPolicy>>;
    zarn::registerPropertyEditor(typeid(Plain), &bindFontSelector<Plain>);
    zarn::registerPropertyEditor(typeid(Undoable), &bindFontSelector<Undoable>);
}
