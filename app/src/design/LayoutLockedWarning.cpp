/*
 * Shows the state of a checkable action as a coloured lock button with a message and a link beside
 * it. Presses go to the action: toggleLock() changes nothing but the action, while unlock() also
 * updates the bar itself. The look is set in one place, setLocked(), which stores the state, shows
 * or hides the message and gives the button its colour and picture. The button paints itself and
 * asks the bar for the state when it picks the ink of its focus frame.
 */
#include "design/LayoutLockedWarning.h"

#include <functional>

#include <wx/dc.h>
#include <wx/hyperlink.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpId.h"

namespace vantic::design {

namespace gw = zarn::gui::wx;

namespace {

// The black picture is for the amber button, the other one for the bar's own background.
wxBitmapBundle layoutLockPicture(bool locked)
{
    return zarn::findThemedResource(zarn::String(locked ? u"layout-lock-black.png" : u"layout-lock.png")).bitmapBundle();
}

} // namespace

// The lock button: the lock's picture, which a click, or Space or Enter
// while it has the keyboard, presses. With the keyboard it shows a dotted
// frame in the margin around the picture, dark on the amber, in the text
// colour otherwise.
class LayoutLockButton : public gw::Panel {
public:
    LayoutLockButton(LayoutLockedWarning& bar, std::function<void()> press)
        : Panel(&bar, wxS("lockButton"), wxNO_BORDER), bar_(bar), press_(std::move(press))
    {
        setFocusPolicy(0);
        setPaintCallback(this, &LayoutLockButton::paint);
        setPicture(layoutLockPicture(true));
        Bind(wxEVT_KEY_DOWN, &LayoutLockButton::onKey, this);
        // Space and Enter would come again as characters: they are used already.
        Bind(wxEVT_CHAR, [](wxKeyEvent& event) {
            if (!isPressKey(event))
                event.Skip();
        });
        const auto repaint = [this](wxFocusEvent& event) {
            Refresh();
            event.Skip();
        };
        Bind(wxEVT_SET_FOCUS, repaint);
        Bind(wxEVT_KILL_FOCUS, repaint);
    }

    // Also sets the minimum size, with the margin on both sides: at 100% scaling a 32-pixel
    // picture asks for 32 + 2 * 8 = 48. The caller has to lay out the bar afterwards.
    void setPicture(const wxBitmapBundle& picture)
    {
        picture_ = picture;
        const wxSize margin(2 * FromDIP(kMargin), 2 * FromDIP(kMargin));
        SetMinSize(picture_.GetPreferredBitmapSizeFor(this) + margin);
        Refresh();
    }

private:
    static constexpr int kMargin = 8;

    // Any modifier, Shift included, makes it a different key: Ctrl+Space or Shift+Enter is passed
    // on and presses nothing.
    static bool isPressKey(const wxKeyEvent& event)
    {
        const int key = event.GetKeyCode();
        return !event.HasAnyModifiers() &&
               (key == WXK_SPACE || key == WXK_NUMPAD_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER);
    }
    void onKey(wxKeyEvent& event)
    {
        if (isPressKey(event))
            press_();
        else
            event.Skip();
    }
    // Static, as the paint callback hands the button back as a plain pointer.
    static void paint(void* object, wxDC& dc)
    {
        auto* button = static_cast<LayoutLockButton*>(object);
        dc.SetBackground(wxBrush(button->GetBackgroundColour()));
        dc.Clear();
        const wxBitmap picture = button->picture_.GetBitmapFor(button);
        // Without a usable picture the background and the focus frame are still drawn.
        if (picture.IsOk()) {
            const wxSize room = button->GetClientSize();
            dc.DrawBitmap(picture, (room.x - picture.GetLogicalWidth()) / 2, (room.y - picture.GetLogicalHeight()) / 2,
                          true);
        }
        if (wxWindow::FindFocus() != button)
            return;
        const wxColour ink =
            button->bar_.isLocked() ? *wxBLACK : gw::systemColour(gw::SystemColour::WindowText);
        dc.SetPen(wxPen(ink, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // 3 pixels in from the edge lies inside the margin of 8, so at the minimum size the frame
        // stays 5 clear of the picture.
        dc.DrawRectangle(wxRect(button->GetClientSize()).Deflate(button->FromDIP(3)));
    }

    LayoutLockedWarning& bar_;
    std::function<void()> press_;
    wxBitmapBundle picture_;
};

LayoutLockedWarning::LayoutLockedWarning(wxWindow* parent, gw::Action* lockAction)
    : Panel(parent, wxS("LayoutLockedWarning"), wxTAB_TRAVERSAL | wxNO_BORDER), action_(lockAction)
{
    // setLocked() reads this colour back for the unlocked button, so it has to be set before the
    // first call.
    SetBackgroundColour(gw::systemColour(gw::SystemColour::AppWorkspace));
    lockButton_ = new LayoutLockButton(*this, [this] { toggleLock(); });
    lockButton_->SetCursor(wxCursor(wxCURSOR_HAND));
    label_ = new wxStaticText(this, wxID_ANY, gw::toWx(zarn::translate(u"The layout is locked.").str()));
    unlockLink_ = new wxHyperlinkCtrl(this, wxID_ANY, gw::toWx(zarn::translate(u"Unlock Layout").str()), wxS(""));

    lockButton_->SetBackgroundColour(lockedColour());
    gw::setHelpId("LayoutLockedWarning/lockButton", lockButton_);

    const int border = FromDIP(5);
    // Kept as a member so that setLocked() can hide the label and the link together.
    messageGroup_ = new wxBoxSizer(wxHORIZONTAL);
    messageGroup_->Add(label_, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    messageGroup_->Add(unlockLink_, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(lockButton_, 0, wxEXPAND);
    row->Add(messageGroup_, 0, wxEXPAND | wxLEFT | wxRIGHT, border);
    SetSizer(row);

    auto press = [this](wxMouseEvent&) { toggleLock(); };
    lockButton_->Bind(wxEVT_LEFT_DOWN, press);
    // A quick second press arrives as a double click.
    lockButton_->Bind(wxEVT_LEFT_DCLICK, press);
    // The event is not skipped, so the control does not go on to open a browser.
    unlockLink_->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { unlock(); });

    locked_ = true;
    setLocked(action_ != nullptr && action_->isChecked());
}

// Defined here because turning the button into a wxWindow pointer needs its complete class, which
// the header only declares.
wxWindow* LayoutLockedWarning::lockButton() const noexcept
{
    return lockButton_;
}

void LayoutLockedWarning::toggleLock()
{
    if (action_ != nullptr)
        action_->setChecked(!action_->isChecked());
}

// Clears the check mark instead of turning it over, so a repeated click cannot lock again. The bar
// is updated directly as well, which also covers a bar without an action.
void LayoutLockedWarning::unlock()
{
    if (action_ != nullptr)
        action_->setChecked(false);
    setLocked(false);
}

void LayoutLockedWarning::setLocked(bool locked)
{
    // Stored first, as the button's painting asks isLocked().
    locked_ = locked;
    messageGroup_->ShowItems(locked);
    const wxColour background = locked ? lockedColour() : GetBackgroundColour();
    lockButton_->SetBackgroundColour(background);
    lockButton_->setPicture(layoutLockPicture(locked));
    Layout();
    // Hiding the message can change the size the bar needs, so the parent shares out its room
    // again.
    if (GetParent() != nullptr)
        GetParent()->Layout();
    lockButton_->Refresh();
}

} // namespace vantic::design
