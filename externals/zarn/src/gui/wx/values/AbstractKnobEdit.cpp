#include "zarn/gui/wx/values/AbstractKnobEdit.h"

#include <cfloat>
#include <cmath>

#include <wx/sizer.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/Knob.h"

namespace zarn::gui::wx {

namespace {

// The border bits of a window style.
constexpr long kKnobEditBorderMask = 0x1F200000;

bool knobEditSame(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

AbstractKnobEdit::AbstractKnobEdit(wxWindow* parent, int id, long style)
    : Panel(parent, wxS("zarnpanel"), style & ~kKnobEditBorderMask)
{
    if (id != wxID_ANY)
        SetId(id);
    edit_ = new TextEdit(this, String(), (style & kKnobEditBorderMask) | wxWANTS_CHARS);
    edit_->SetName(wxS("AbstractKnobEdit::edit_"));
    knob_ = new Knob(this);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(edit_, 1, wxEXPAND);
    sizer->Add(knob_, 0, wxEXPAND | wxSHAPED);
    SetSizerAndFit(sizer);
    SetMinSize(edit_->GetBestSize());

    edit_->editingFinished.connect(this, [this](const String&) { onTextCommitted(); });
    knob_->valueChanged.connect(this, [this](double value) { onKnobTurned(value); });
    for (wxWindow* child : {static_cast<wxWindow*>(edit_), static_cast<wxWindow*>(knob_)}) {
        child->Bind(wxEVT_KEY_DOWN, &AbstractKnobEdit::onChildKey, this);
        child->Bind(wxEVT_KEY_UP, &AbstractKnobEdit::onChildKey, this);
    }
    Bind(wxEVT_SIZE, &AbstractKnobEdit::onSize, this);
}

AbstractKnobEdit::~AbstractKnobEdit() = default;

double AbstractKnobEdit::value() const
{
    return target_ ? target_->value() : knob_->value();
}

String AbstractKnobEdit::text() const
{
    return edit_->text();
}

String AbstractKnobEdit::numberText(double value) const
{
    return String::number(value, 'g', -1);
}

void AbstractKnobEdit::setKnobPositionQuietly(double position)
{
    knob_->blockChanges(true);
    knob_->setPosition(position);
    knob_->blockChanges(false);
}

void AbstractKnobEdit::setValue(double x)
{
    if (target_) {
        if (!knobEditSame(target_->value(), x))
            target_->setValue(x);
        edit_->setText(toWx(target_->text()));
        if (!knobEditSame(knob_->position(), target_->position()))
            setKnobPositionQuietly(target_->position());
        return;
    }
    if (!knobEditSame(knob_->value(), x))
        setKnobPositionQuietly((x - knob_->offset()) / knob_->span());
    edit_->setText(toWx(numberText(x)));
}

void AbstractKnobEdit::setText(const String& text)
{
    edit_->setText(toWx(text));
    if (target_) {
        if (target_->text() != text) {
            target_->setText(edit_->text());
            edit_->setText(toWx(target_->text()));
        }
        setKnobPositionQuietly(target_->position());
        return;
    }
    bool ok = false;
    const double x = text.toDouble(&ok);
    if (ok)
        setKnobPositionQuietly((x - knob_->offset()) / knob_->span());
}

void AbstractKnobEdit::setTarget(RCPtr<EditValue> target)
{
    target_ = std::move(target);
    if (target_)
        setText(target_->text());
}

void AbstractKnobEdit::setValidator(RCPtr<Validator> validator)
{
    edit_->setValidator(std::move(validator));
    setText(edit_->text());
}

void AbstractKnobEdit::setMinimum(double minimum)
{
    knob_->setOffset(minimum);
}

void AbstractKnobEdit::setRange(double range)
{
    if (range == 0.0 || std::isnan(range))
        return;
    knob_->setSpan(range);
}

void AbstractKnobEdit::setBuddyValue(double x)
{
    setValue(x);
    Update();
    valueChanged.emit(value());
}

Buddyable::Range AbstractKnobEdit::buddyRange() const
{
    if (target_)
        return target_->range();
    return Range{-DBL_MAX, DBL_MAX, 0.1};
}

void AbstractKnobEdit::reportIfChanged(double before)
{
    const double after = value();
    if (!knobEditSame(before, after))
        valueChanged.emit(after);
}

void AbstractKnobEdit::onTextCommitted()
{
    const double before = value();
    if (target_) {
        target_->setText(edit_->text());
        edit_->setText(toWx(target_->text()));
        setKnobPositionQuietly(target_->position());
    } else {
        bool ok = false;
        const double x = edit_->text().toDouble(&ok);
        if (ok)
            setKnobPositionQuietly((x - knob_->offset()) / knob_->span());
        // Text that is no number, or a number past the knob's ends, gives way
        // to the value the knob holds.
        if (!ok || !knobEditSame(x, knob_->value()))
            edit_->setText(toWx(numberText(knob_->value())));
    }
    reportIfChanged(before);
}

void AbstractKnobEdit::onKnobTurned(double knobValue)
{
    if (target_) {
        target_->setPosition(knob_->position());
        edit_->setText(toWx(target_->text()));
    } else {
        edit_->setText(toWx(numberText(knobValue)));
    }
    valueChanged.emit(value());
}

void AbstractKnobEdit::onChildKey(wxKeyEvent& event)
{
    // The composite sees each key first; what it handles the child never sees.
    wxKeyEvent copy(event);
    copy.SetEventObject(this);
    copy.SetId(GetId());
    if (GetEventHandler()->ProcessEventLocally(copy))
        return;
    offeredKeyType_ = event.GetEventType();
    offeredKeyTime_ = event.GetTimestamp();
    offeredKeyCode_ = event.GetKeyCode();
    event.Skip();
}

bool AbstractKnobEdit::TryBefore(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if ((type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP) && type == offeredKeyType_ && event.GetTimestamp() == offeredKeyTime_ &&
        static_cast<wxKeyEvent&>(event).GetKeyCode() == offeredKeyCode_)
        return true;
    return Panel::TryBefore(event);
}

void AbstractKnobEdit::onSize(wxSizeEvent&)
{
    const int height = GetClientSize().y;
    if (height > 0) {
        knob_->SetMinSize(wxSize(height, height));
        knob_->SetSize(wxSize(height, height));
    }
    Layout();
}

bool AbstractKnobEdit::SetBackgroundColour(const wxColour& colour)
{
    knob_->SetBackgroundColour(colour);
    return Panel::SetBackgroundColour(colour);
}

bool AbstractKnobEdit::SetFont(const wxFont& font)
{
    const bool changed = Panel::SetFont(font);
    if (edit_ != nullptr)
        edit_->SetFont(font);
    return changed;
}

void AbstractKnobEdit::SetFocus()
{
    edit_->SetFocus();
}

KnobEdit::KnobEdit(wxWindow* parent, int id) : AbstractKnobEdit(parent, id, wxBORDER_NONE) {}

} // namespace zarn::gui::wx
