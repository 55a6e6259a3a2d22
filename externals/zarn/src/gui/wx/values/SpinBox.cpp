#include "zarn/gui/wx/values/SpinBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <wx/sizer.h>
#include <wx/tooltip.h>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/Validator.h"
#include "zarn/gui/wx/values/SpinButton.h"

namespace zarn::gui::wx {

namespace {

// The caller's border bits ask for a frame; alignment and enter bits go to the edit.
constexpr long kSpinBoxPanelStyleMask = 0x1F200000;
constexpr long kSpinBoxEditStyleMask = 0xF00;

// A border asked of a plain window GTK draws as a square line, in the dark
// theme the text's white: the box draws its frame itself, as the fields
// beside it stand framed, and the panel takes none.
bool spinBoxFramed(long style)
{
    const long border = style & kSpinBoxPanelStyleMask;
    return border != 0 && border != wxBORDER_NONE;
}

long spinBoxPanelStyle(long style)
{
    return spinBoxFramed(style) ? long(wxBORDER_NONE) : style & kSpinBoxPanelStyleMask;
}

// Painted for the box's edit: the room around the text takes the edit's colour.
void paintSpinBoxFrame(void* object, wxDC& dc)
{
    const auto& edit = *static_cast<wxWindow*>(object);
    auto& panel = *static_cast<Panel*>(edit.GetParent());
    dc.SetBackground(wxBrush(edit.GetBackgroundColour()));
    dc.Clear();
    // The line lies against the page the box stands on; while the edit or an
    // arrow has the keyboard it shows the focus.
    const wxWindow* page = panel.GetParent();
    const wxColour around = page != nullptr ? page->GetBackgroundColour() : panel.backgroundColour();
    dc.SetPen(wxPen(panel.HasFocus() ? systemColour(SystemColour::Highlight) : frameColourOn(around)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxPoint(0, 0), panel.GetClientSize());
}

// The look and layout the three spin boxes share.
void spinBoxSetUpPanel(Panel& panel)
{
    panel.setBackgroundColour(SmartColour(SystemColour::Window));
    panel.setForegroundColour(SmartColour(SystemColour::WindowText));
    // The border shows the focus while the edit or an arrow has it.
    panel.setEditBorder();
    panel.setFocusIncludesChildren();
}

// A framed box keeps its children inside the line, the text as far in from
// it as a field's.
constexpr int kFramedTextInset = 7;

void spinBoxLayOut(Panel& panel, wxWindow& edit, SpinButton& spinButton, bool framed)
{
    // The arrows never take the focus: clicking them leaves it in the edit.
    spinButton.setFocusPolicy(1);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    if (framed) {
        panel.setPaintCallback(&edit, &paintSpinBoxFrame);
        sizer->AddSpacer(panel.FromDIP(kFramedTextInset));
        sizer->Add(&edit, 1, wxEXPAND | wxTOP | wxBOTTOM, 2);
        sizer->Add(&spinButton, 0, wxEXPAND | wxTOP | wxBOTTOM, 1);
        sizer->AddSpacer(1);
    } else {
        sizer->Add(&edit, 1, wxEXPAND | wxTOP, 2);
        sizer->Add(&spinButton, 0, wxEXPAND, 0);
    }
    panel.SetSizer(sizer);
}

// The tip over the panel shows over its edit too.
void spinBoxShareToolTip(wxToolTip* tip, wxWindow& edit)
{
    edit.SetToolTip(tip != nullptr ? tip->GetTip() : wxString());
}

// Up and Down step wherever the spin box has the keyboard; other keys go on
// (Left and Right move the caret).
template <class Box>
void spinBoxBindKeys(Box& box, wxWindow& edit, wxWindow& spinButton)
{
    for (wxWindow* window : {&edit, &spinButton, static_cast<wxWindow*>(&box)})
        window->Bind(wxEVT_CHAR, [&box](wxKeyEvent& event) {
            switch (event.GetKeyCode()) {
            case WXK_UP: box.step(+1); break;
            case WXK_DOWN: box.step(-1); break;
            default: event.Skip(); break;
            }
        });
}

String spinBoxDoubleText(double value)
{
    return String::number(value, 'g', 6);
}

} // namespace

// --- SpinBox ---

SpinBox::SpinBox(wxWindow* parent, int minimum, int maximum, int value, long style)
    : Panel(parent, spinBoxPanelStyle(style)),
      value_(std::max(minimum, std::min(value, maximum))),
      minimum_(minimum),
      maximum_(maximum)
{
    spinBoxSetUpPanel(*this);
    edit_ = new IntEdit(this, value_, 10, (style & kSpinBoxEditStyleMask) | wxBORDER_NONE | wxWANTS_CHARS);
    spinButton_ = new SpinButton(this);
    spinButton_->arrowClicked.connect(this, &SpinBox::step);
    edit_->editingFinished.connect(this, &SpinBox::onEditingFinished);
    edit_->enterPressed.connect(this, &SpinBox::onEnterPressed);
    spinBoxLayOut(*this, *edit_, *spinButton_, spinBoxFramed(style));
    SetMinSize(wxSize(80, -1));
    spinBoxBindKeys(*this, *edit_, *spinButton_);
}

SpinBox::~SpinBox() = default;

void SpinBox::setValue(int value)
{
    if (value > maximum_)
        value = maximum_;
    if (value < minimum_)
        value = minimum_;
    if (value == value_)
        return;
    value_ = value;
    edit_->setText(toWx(String::number(static_cast<long long>(value_))));
    valueChanged.emit(value_);
}

void SpinBox::setText(const String& text)
{
    edit_->setText(toWx(text));
    applyText();
}

void SpinBox::setRefusesOutOfRange(bool refuses)
{
    if (refuses == refusesOutOfRange_)
        return;
    refusesOutOfRange_ = refuses;
    if (refuses) {
        keptValidator_ = edit_->validator();
        edit_->setValidator(RCPtr<Validator>());
    } else {
        edit_->setValidator(std::exchange(keptValidator_, RCPtr<Validator>()));
    }
}

void SpinBox::selectAll()
{
    edit_->SelectAll();
}

void SpinBox::step(int direction)
{
    GuardedPtr<SpinBox> self(this);
    // Widened, so that a step past the int range clamps instead of wrapping.
    const long long next = static_cast<long long>(value_) + direction;
    setValue(static_cast<int>(std::clamp<long long>(next, minimum_, maximum_)));
    if (self)
        stepped.emit(direction);
}

void SpinBox::setBuddyValue(double value)
{
    // NaN has no place in the range; anything else is clamped before it is
    // cut to an int, since a cast from outside the range is undefined.
    int64_t whole = 0;
    if (!intEditFromDouble(std::trunc(value), minimum_, maximum_, whole))
        return;
    GuardedPtr<SpinBox> self(this);
    setValue(static_cast<int>(whole));
    if (!self)
        return;
    Update();
    valueChanged.emit(value_);
}

Buddyable::Range SpinBox::buddyRange() const
{
    return Range{double(minimum_), double(maximum_), 1.0};
}

bool SpinBox::applyText()
{
    const String text = edit_->text();
    bool ok = false;
    const int parsed = text.toInt(&ok, -1);
    // Whole: "7_2" is no 7.
    const bool whole = ok && IntValidator(10).validate(text, 0) == Validator::Acceptable;
    if (refusesOutOfRange_ && (!whole || parsed < minimum_ || parsed > maximum_)) {
        // The value as stored shows again before anyone hears of the text.
        GuardedPtr<SpinBox> self(this);
        edit_->setText(toWx(String::number(static_cast<long long>(value_))));
        if (self)
            refused.emit(text);
        return false;
    }
    if (!ok)
        return false;
    setValue(parsed);
    return true;
}

void SpinBox::onEditingFinished()
{
    GuardedPtr<SpinBox> self(this);
    applyText();
    // Unparsed or clamped text shows the value as stored.
    const String shown = String::number(static_cast<long long>(value_));
    if (self && edit_->text() != shown)
        edit_->setText(toWx(shown));
}

void SpinBox::onEnterPressed()
{
    GuardedPtr<SpinBox> self(this);
    onEditingFinished();
    if (self)
        committed.emit(value_);
}

void SpinBox::DoSetToolTip(wxToolTip* tip)
{
    Panel::DoSetToolTip(tip);
    spinBoxShareToolTip(tip, *edit_);
}

// --- SpinBoxDouble ---

double spinBoxLogStep(double value, int direction) noexcept
{
    if (std::isnan(value))
        return value;
    if (value == 0.0)
        return 1.0;
    // The decade of the magnitude moves; below zero an Up step goes towards
    // zero, so Up raises the value on both sides.
    const bool negative = value < 0.0;
    const double decade = std::trunc(std::log10(std::fabs(value)));
    const double magnitude = std::pow(10.0, std::trunc(decade + (negative ? -direction : direction)));
    return negative ? -magnitude : magnitude;
}

SpinBoxDouble::SpinBoxDouble(wxWindow* parent, double minimum, double maximum, double value, double increment)
    : Panel(parent, spinBoxPanelStyle(wxBORDER_THEME)), minimum_(minimum), maximum_(maximum), increment_(increment)
{
    spinBoxSetUpPanel(*this);
    // A NaN start has no place in the range: the spin box starts at its minimum.
    value_ = std::isnan(value) ? minimum : std::max(minimum, std::min(value, maximum));
    edit_ = new DoubleEdit(this, value_, wxTE_RIGHT | wxBORDER_NONE | wxWANTS_CHARS);
    edit_->setText(toWx(spinBoxDoubleText(value_)));
    spinButton_ = new SpinButton(this);
    spinButton_->arrowClicked.connect(this, &SpinBoxDouble::step);
    edit_->editingFinished.connect(this, &SpinBoxDouble::onEditingFinished);
    edit_->enterPressed.connect(this, &SpinBoxDouble::onEnterPressed);
    spinBoxLayOut(*this, *edit_, *spinButton_, true);
    SetInitialSize(FromDIP(wxSize(60, -1)));
    spinBoxBindKeys(*this, *edit_, *spinButton_);
}

SpinBoxDouble::~SpinBoxDouble() = default;

void SpinBoxDouble::setValue(double value)
{
    // NaN is no value of the range: it is ignored rather than stored.
    if (std::isnan(value))
        return;
    value = value > maximum_ ? maximum_ : std::max(minimum_, value);
    if (value == value_)
        return;
    value_ = value;
    edit_->setText(toWx(spinBoxDoubleText(value_)));
    valueChanged.emit(value_);
}

void SpinBoxDouble::step(int direction)
{
    GuardedPtr<SpinBoxDouble> self(this);
    setValue(logarithmic_ ? spinBoxLogStep(value_, direction) : value_ + direction * increment_);
    if (self)
        stepped.emit(direction);
}

void SpinBoxDouble::setBuddyValue(double value)
{
    if (std::isnan(value))
        return;
    GuardedPtr<SpinBoxDouble> self(this);
    setValue(value);
    if (!self)
        return;
    Update();
    valueChanged.emit(value_);
}

Buddyable::Range SpinBoxDouble::buddyRange() const
{
    return Range{minimum_, maximum_, 0.1};
}

bool SpinBoxDouble::applyText()
{
    bool ok = false;
    const double parsed = edit_->text().toDouble(&ok);
    if (!ok || std::isnan(parsed))
        return false;
    setValue(parsed);
    return true;
}

void SpinBoxDouble::onEditingFinished()
{
    GuardedPtr<SpinBoxDouble> self(this);
    applyText();
    // Unparsed or clamped text shows the value as stored.
    if (self && edit_->text() != spinBoxDoubleText(value_))
        edit_->setText(toWx(spinBoxDoubleText(value_)));
}

void SpinBoxDouble::onEnterPressed()
{
    GuardedPtr<SpinBoxDouble> self(this);
    onEditingFinished();
    if (self)
        committed.emit(value_);
}

void SpinBoxDouble::DoSetToolTip(wxToolTip* tip)
{
    Panel::DoSetToolTip(tip);
    spinBoxShareToolTip(tip, *edit_);
}

// --- SpinBoxGeneric ---

SpinBoxGeneric::SpinBoxGeneric(wxWindow* parent, std::unique_ptr<SpinBoxDelegate> delegate, long style)
    : Panel(parent, spinBoxPanelStyle(style)), delegate_(std::move(delegate)), framed_(spinBoxFramed(style))
{
    spinBoxSetUpPanel(*this);
    edit_ = new TextEdit(this, delegate_->text(), (style & kSpinBoxEditStyleMask) | wxBORDER_NONE | wxWANTS_CHARS);
    spinButton_ = new SpinButton(this);
    spinButton_->arrowClicked.connect(this, &SpinBoxGeneric::step);
    edit_->editingFinished.connect(this, &SpinBoxGeneric::onEditingFinished);
    edit_->enterPressed.connect(this, &SpinBoxGeneric::onEnterPressed);
    spinBoxLayOut(*this, *edit_, *spinButton_, framed_);
    SetMinSize(wxSize(80, -1));
    spinBoxBindKeys(*this, *edit_, *spinButton_);
}

SpinBoxGeneric::~SpinBoxGeneric() = default;

void SpinBoxGeneric::addSquareButton(wxWindow* button)
{
    // A square of the row's height inside the frame, before the line's own pixel.
    wxSizer* sizer = GetSizer();
    const int side = sizer->CalcMin().y - (framed_ ? 2 : 0);
    button->SetMinSize(wxSize(side, side));
    button->SetMaxSize(wxSize(side, side));
    if (framed_)
        sizer->Insert(sizer->GetItemCount() - 1, button, 0, wxALIGN_CENTRE_VERTICAL);
    else
        sizer->Add(button, 0, wxALIGN_CENTRE_VERTICAL);
    SetMinSize(wxSize(GetMinSize().x + side, -1));
    Layout();
}

void SpinBoxGeneric::setValue(const Variant& value)
{
    if (!delegate_->setValue(value))
        return;
    refreshText();
    valueChanged.emit(delegate_->value());
}

bool SpinBoxGeneric::setText(const String& text)
{
    edit_->setText(toWx(text));
    return applyText();
}

void SpinBoxGeneric::step(int direction)
{
    GuardedPtr<SpinBoxGeneric> self(this);
    if (!delegate_->step(direction) || !self)
        return;
    refreshText();
    valueChanged.emit(delegate_->value());
}

bool SpinBoxGeneric::applyText()
{
    if (!delegate_->parse(edit_->text()))
        return false;
    valueChanged.emit(delegate_->value());
    return true;
}

void SpinBoxGeneric::refreshText()
{
    edit_->setText(toWx(delegate_->text()));
}

void SpinBoxGeneric::onEditingFinished()
{
    // The edit reports Enter once more as a finished edit: already taken.
    if (std::exchange(enterTaken_, false))
        return;
    GuardedPtr<SpinBoxGeneric> self(this);
    if (!applyText() && self)
        refreshText();
}

void SpinBoxGeneric::onEnterPressed()
{
    GuardedPtr<SpinBoxGeneric> self(this);
    enterTaken_ = true;
    if (!applyText() && self)
        refreshText();
    if (self)
        committed.emit(delegate_->value());
}

void SpinBoxGeneric::DoSetToolTip(wxToolTip* tip)
{
    Panel::DoSetToolTip(tip);
    spinBoxShareToolTip(tip, *edit_);
}

} // namespace zarn::gui::wx
