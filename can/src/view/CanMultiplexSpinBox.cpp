/*
 * Lets the user set a signal's multiplex role by spinning, typing or choosing from a drop-down
 * menu. The role travels as a single number through the generic spin box and its delegate, and is
 * turned back into a role here. value_ holds the last role known to this class, and a report from
 * the generic box is passed on only if it differs from that. Setting the role from code therefore
 * stays silent, while the menu announces its choice itself once it has closed.
 */
#include <can/view/CanMultiplexSpinBox.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace can {

namespace gw = zarn::gui::wx;

namespace {

// The delegate's number for a role.
int64_t numberOf(const CanMultiplexor& value)
{
    switch (value.mode) {
    case CanMultiplexor::Multiplexor:
        return CanMultiplexSpinDelegate::kMultiplexor;
    case CanMultiplexor::Multiplexed:
        return value.index;
    default:
        return CanMultiplexSpinDelegate::kOff;
    }
}

// The inverse of numberOf: the two special numbers become the roles without an index, any other
// number is the index itself.
CanMultiplexor roleOf(int64_t number)
{
    if (number == CanMultiplexSpinDelegate::kOff)
        return {CanMultiplexor::None, 0};
    if (number == CanMultiplexSpinDelegate::kMultiplexor)
        return {CanMultiplexor::Multiplexor, 0};
    return {CanMultiplexor::Multiplexed, static_cast<uint32_t>(number)};
}

// The menu offers m=0 to m=15; the delegate has a limit of its own, kMaxIndex.
constexpr int kMenuIndexes = 16;

} // namespace

CanMultiplexSpinBox::CanMultiplexSpinBox(wxWindow* parent, long style)
    : SpinBoxGeneric(parent, std::make_unique<CanMultiplexSpinDelegate>(), style)
{
    dropButton_ = new gw::Button(this, wxID_ANY, zarn::String(),
                                 gw::Icon(zarn::findThemedResource(zarn::String(u"drop-down.png"))));
    addSquareButton(dropButton_);

    // The base's signal is named in full because this class has a valueChanged of its own, which
    // carries the role and not a Variant.
    SpinBoxGeneric::valueChanged.connect(this, [this](const zarn::Variant&) { onSpin(); });
    dropButton_->clicked().connect(this, [this] { onDropButton(); });
}

CanMultiplexSpinBox::~CanMultiplexSpinBox() = default;

CanMultiplexSpinDelegate& CanMultiplexSpinBox::multiplexDelegate() const noexcept
{
    // The cast holds because the constructor gives the base exactly this type of delegate.
    return static_cast<CanMultiplexSpinDelegate&>(delegate());
}

void CanMultiplexSpinBox::setValue(const CanMultiplexor& value)
{
    value_ = value;
    // Straight to the delegate: the generic box would announce the change.
    if (multiplexDelegate().setNumber(numberOf(value)))
        edit()->setText(gw::toWx(delegate().text()));
}

void CanMultiplexSpinBox::showMultiple()
{
    // The delegate refuses the text, so the value stays and the text shows.
    setText(zarn::translate(u"{Multiple}").str());
}

// Compares roles, not texts, so a report that leaves the role as it was goes no further.
void CanMultiplexSpinBox::onSpin()
{
    const CanMultiplexor now = roleOf(multiplexDelegate().number());
    if (now == value_)
        return;
    value_ = now;
    valueChanged.emit(value_);
}

// Emits nothing itself; runDropMenu does so after the menu has closed.
void CanMultiplexSpinBox::choose(const CanMultiplexor& value)
{
    // Stored first: the generic box's report then finds nothing new.
    value_ = value;
    SpinBoxGeneric::setValue(zarn::Variant(static_cast<long long>(numberOf(value))));
}

std::unique_ptr<gw::MenuPopup> CanMultiplexSpinBox::createDropMenu()
{
    auto menu = std::make_unique<gw::MenuPopup>();
    // The entries hold a guarded pointer, so one that runs after the box is gone does nothing.
    const zarn::GuardedPtr<CanMultiplexSpinBox> self(this);
    menu->appendItem(gw::toWx(zarn::translate(u"Off").str()), [self] {
        if (self)
            self->choose({CanMultiplexor::None, 0});
    });
    menu->appendItem(gw::toWx(zarn::translate(u"Multiplexor").str()), [self] {
        if (self)
            self->choose({CanMultiplexor::Multiplexor, 0});
    });
    for (uint32_t index = 0; index < kMenuIndexes; ++index) {
        menu->appendItem(gw::toWx(zarn::translate(u"m=%0").arg(index).str()), [self, index] {
            if (self)
                self->choose({CanMultiplexor::Multiplexed, index});
        });
    }
    return menu;
}

// Compares the role before and after the menu, so choosing the present one again emits nothing.
// The box may be destroyed while the menu is open, hence the test of self before any member is
// read. The menu itself is a local and lives until the end of this method.
void CanMultiplexSpinBox::runDropMenu(const std::function<void(gw::MenuPopup&)>& show)
{
    const CanMultiplexor before = value_;
    const zarn::GuardedPtr<CanMultiplexSpinBox> self(this);
    const std::unique_ptr<gw::MenuPopup> menu = createDropMenu();
    show(*menu);
    if (self && !(value_ == before))
        valueChanged.emit(value_);
}

void CanMultiplexSpinBox::onDropButton()
{
    // PopupMenu returns only when the menu has closed, which the comparison in runDropMenu relies
    // on. The menu opens at the box's lower edge, overlapping it by one pixel.
    runDropMenu([this](gw::MenuPopup& menu) { PopupMenu(&menu, wxPoint(0, GetClientSize().y - 1)); });
}

} // namespace can
