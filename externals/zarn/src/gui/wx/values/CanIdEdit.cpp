#include "zarn/gui/wx/values/CanIdEdit.h"

#include <gtk/gtk.h>

#include <wx/tooltip.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/SettingsChangedEvent.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/resource/AppObject.h"
#include "zarn/settings/ISettings.h"

namespace zarn::gui::wx {

namespace {

constexpr char16_t kCanIdEditHexKey[] = u"app/hex_can_ids";
// The standard form keeps bits 30 and 31, which ride along untouched.
constexpr CanId kCanIdEditStandardForm = 0xC00007FF;

bool canIdEditIsExtended(CanId id)
{
    return id != kCanIdNone && (id & kCanIdExtended) != 0;
}

} // namespace

CanIdEdit::Options CanIdEdit::Options::fromUserSettings()
{
    Options options;
    if (const ISettings* settings = appUserSettings())
        options.decimal = !settings->value(kCanIdEditHexKey, Variant(true)).toBool();
    return options;
}

CanIdFlags CanIdEdit::Options::flags() const noexcept
{
    return CanIdFlags((shifted ? kCanIdRegister.bits : 0) | (decimal ? kCanIdDecimal.bits : 0));
}

CanIdEdit::CanIdEdit(wxWindow* parent, CanId id, const Options& options, long style)
    : Panel(parent, 0),
      id_(id),
      rememberedExtended_((id & kCanIdMask) | kCanIdExtended),
      options_(options),
      readOnly_((style & wxTE_READONLY) != 0)
{
    kindButton_ = new Button(this, kindText(), 0, wxID_ANY);
    kindButton_->SetToolTip(toWx(translate(u"ID: Standard (S) / Extended (E)").str()));

    Icon clearIcon;
    // Without an application there are no resources to draw from.
    if (AppObject::instance() != nullptr)
        clearIcon = findThemedResource(u"delete.png");
    clearButton_ = new Button(this, wxID_ANY, String(), clearIcon);
    clearButton_->SetToolTip(toWx(translate(u"Clear").str()));

    const wxSize buttonSize(kindButton_->GetTextExtent(kindButton_->GetLabel()).x + 8, GetCharHeight() + 8);
    for (Button* button : {kindButton_, clearButton_}) {
        button->SetMinSize(buttonSize);
        button->SetSize(buttonSize);
    }

    edit_ = new TextEdit(this, id == kCanIdNone ? String() : formatCanId(id, options_.flags()), style);
    // wx measures a GTK entry shorter before it is first shown and taller
    // after: the field keeps the height GTK asks for, so that its row does
    // not change height when its page is laid out again. The whole field
    // holds it: a height given to the entry alone left GTK with an entry
    // narrower than its own frame where a form squeezes the field.
    int natural = 0;
    gtk_widget_get_preferred_height(edit_->GetHandle(), nullptr, &natural);
    if (natural > 0)
        SetMinSize(wxSize(-1, natural));

    sizer_ = new wxBoxSizer(wxHORIZONTAL);
    sizer_->Add(edit_, 1, wxEXPAND);
    sizer_->Add(kindButton_, 0, wxEXPAND);
    sizer_->Add(clearButton_, 0, wxEXPAND);
    sizer_->Hide(clearButton_);
    clearButton_->Disable();
    SetSizer(sizer_);

    if (readOnly_) {
        kindButton_->Disable();
    } else {
        kindButton_->clicked().connect([this] { onKindClicked(); });
        clearButton_->clicked().connect([this] { setValueAndNotify(kCanIdNone); });
        edit_->editingFinished.connect([this](const String&) { onTextEditingFinished(); });
        edit_->enterPressed.connect([this](const String&) { onEnterPressed(); });
    }

    refreshDisplay();
    Bind(EVT_SETTINGS_CHANGED, &CanIdEdit::onSettingsChanged, this);
}

CanIdEdit::~CanIdEdit() = default;

String CanIdEdit::kindText() const
{
    if (id_ == kCanIdNone)
        return translate(u" - ").str();
    return translate(canIdEditIsExtended(id_) ? u" E " : u" S ").str();
}

void CanIdEdit::refreshDisplay()
{
    if (id_ == kCanIdNone)
        edit_->setText(wxString());
    else
        edit_->setText(toWx(formatCanId(id_, options_.flags())));
    kindButton_->SetLabel(toWx(kindText()));
}

bool CanIdEdit::setValue(CanId id)
{
    if (!extendedAllowed_)
        id = id == kCanIdNone ? 0 : id & kCanIdEditStandardForm;
    if (id == kCanIdNone && !noneAllowed_)
        id = 0;
    if (id == id_)
        return false;
    id_ = id;
    if (canIdEditIsExtended(id))
        rememberedExtended_ = id;
    else if (id != (rememberedExtended_ & kCanIdStandardMask))
        rememberedExtended_ = (id & kCanIdMask) | kCanIdExtended;
    refreshDisplay();
    return true;
}

void CanIdEdit::setValueAndNotify(CanId id)
{
    if (setValue(id))
        valueChanged.emit(id_);
}

void CanIdEdit::allowNone()
{
    noneAllowed_ = true;
    sizer_->Show(clearButton_);
    clearButton_->Enable(!readOnly_);
    Layout();
}

void CanIdEdit::disallowExtended()
{
    extendedAllowed_ = false;
    sizer_->Hide(kindButton_);
    Layout();
    setValue(id_ == kCanIdNone ? 0 : id_ & kCanIdEditStandardForm);
}

void CanIdEdit::setOptions(const Options& options)
{
    if (options == options_)
        return;
    options_ = options;
    refreshDisplay();
}

void CanIdEdit::showMultiple()
{
    edit_->showMultiple();
}

void CanIdEdit::onEditingFinished(const String& text)
{
    if (text.empty() && noneAllowed_) {
        setValueAndNotify(kCanIdNone);
        return;
    }
    const CanIdFlags flags = options_.flags();
    bool extended = false;
    if (extendedAllowed_) {
        if (canIdEditIsExtended(id_)) {
            // An identifier never turns standard by typing.
            extended = true;
        } else {
            bool ok = false;
            const uint32_t number = parseCanIdText(text, flags, ok);
            extended = ok && ((number & kCanIdExtended) != 0 || (number & kCanIdMask) > kCanIdStandardMask);
        }
    }
    bool ok = false;
    const CanId parsed = extended ? parseExtendedCanId(text, flags, ok) : parseStandardCanId(text, flags, ok);
    if (!ok) {
        refreshDisplay();
        return;
    }
    GuardedPtr<CanIdEdit> self(this);
    setValueAndNotify(parsed);
    // An equal value may still have been typed differently.
    if (self)
        refreshDisplay();
}

void CanIdEdit::onTextEditingFinished()
{
    GuardedPtr<CanIdEdit> self(this);
    onEditingFinished(edit_->text());
    if (self)
        editingFinished.emit(id_);
}

void CanIdEdit::onEnterPressed()
{
    GuardedPtr<CanIdEdit> self(this);
    onEditingFinished(edit_->text());
    if (self)
        enterPressed.emit(id_);
}

void CanIdEdit::onKindClicked()
{
    CanId next;
    if (id_ == kCanIdNone) {
        next = kCanIdExtended;
    } else if (canIdEditIsExtended(id_)) {
        next = id_ & kCanIdEditStandardForm;
    } else {
        const CanId remembered = rememberedExtended_;
        const CanId rememberedStandard = remembered == kCanIdNone ? 0 : remembered & kCanIdEditStandardForm;
        next = id_ == rememberedStandard ? remembered : id_ | kCanIdExtended;
    }
    setValueAndNotify(next);
}

void CanIdEdit::onSettingsChanged(SettingsChangedEvent& event)
{
    event.Skip();
    const ISettings* settings = appUserSettings();
    if (settings == nullptr)
        return;
    const Variant stored = settings->value(kCanIdEditHexKey, Variant());
    if (stored.isEmpty())
        return;
    Options next;
    next.decimal = !stored.toBool();
    setOptions(next);
}

void CanIdEdit::DoSetToolTipText(const wxString& tip)
{
    Panel::DoSetToolTipText(tip);
    if (edit_ != nullptr)
        edit_->SetToolTip(tip);
}

void CanIdEdit::DoSetToolTip(wxToolTip* tip)
{
    Panel::DoSetToolTip(tip);
    if (edit_ != nullptr)
        edit_->SetToolTip(tip != nullptr ? tip->GetTip() : wxString());
}

} // namespace zarn::gui::wx
