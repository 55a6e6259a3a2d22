/*
 * Lays child windows over the fields of a wxStatusBar and lets them do the showing, while the bar
 * itself paints only its background. Text for field 0 has two sources, the bar's own status text
 * and a notice, and both end in showStatusText, which picks one and fits it to the label. A resize
 * places the children again and refits the text, because the room for it has changed.
 */
#include "frame/StatusBar.h"

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/gauge.h>
#include <wx/panel.h>

#include "checks/SetupCheckStatusPanel.h"
#include "frame/AttachedDisplayPanel.h"
#include "help/HelpIdentifiers.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/TextElide.h"

namespace vantic::frame {
namespace {

namespace gw = zarn::gui::wx;

// Sixteen digits: each fixed field is as wide as the widest number it may show.
constexpr char kStatusFieldSample[] = "8888888888888888";

} // namespace

// The children are made first because the code after them sizes, colours and tags them with help
// ids.
StatusBar::StatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE, "statusBar")
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The label keeps its field's size whatever the text: a long one would
    // otherwise grow it over the fields beside it.
    statusLabel_ = new gw::Label(this, zarn::translate(u" "), wxST_NO_AUTORESIZE);
    progressGauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH,
                                 wxDefaultValidator, "gauge");
    setupCheckPanel_ = new checks::SetupCheckStatusPanel(this);
    attachedDisplayPanel_ = new AttachedDisplayPanel(this);
    const int width = fixedFieldWidth();
    // In wxWidgets a negative width marks a variable field, so field 0 takes whatever the three
    // fixed ones leave.
    const int widths[kFieldCount] = {-1, width, width, width};
    SetFieldsCount(kFieldCount, widths);
    progressGauge_->SetSize(width - 6, 15);
    progressGauge_->Hide();
    if (gw::isDarkTheme()) {
        SetBackgroundColour(gw::SmartColour(zarn::String(u"Preferences/StatusBar")).colour());
        SetForegroundColour(gw::SmartColour(zarn::String(u"Preferences/StatusText")).colour());
    }
    statusLabel_->SetForegroundColour(gw::SmartColour(zarn::String(u"Preferences/StatusText")).colour());
    statusLabel_->enableRenderCache();
    setHelpIds();
    Bind(wxEVT_SIZE, &StatusBar::onSize, this);
    Bind(wxEVT_PAINT, &StatusBar::onPaint, this);
    // The empty handler stops a separate erase; onPaint clears the background itself, which avoids
    // flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

int StatusBar::fixedFieldWidth() const
{
    wxScreenDC screen;
    screen.SetFont(GetFont());
    // Measured on a screen DC, so it works before the bar is shown. It depends on the bar's
    // current font.
    return screen.GetTextExtent(kStatusFieldSample).x + 6;
}

void StatusBar::setDeviceSource(Display::DeviceModel* model)
{
    attachedDisplayPanel_->setDeviceModel(model);
}

// The guarded part goes before the wxStatusBar part: guarded pointers read
// empty while the bar's children are destroyed.
StatusBar::~StatusBar() = default;

std::array<wxWindow*, StatusBar::kFieldCount> StatusBar::fieldWindows() const
{
    // Follows the field numbers, not the order of creation: the attached display is field 2 and
    // the setup check field 3, although the check's panel is made first.
    return {statusLabel_, progressGauge_, attachedDisplayPanel_, setupCheckPanel_};
}

void StatusBar::setHelpIds()
{
    const auto& ids = help::registerHelpIdentifiers();
    gw::setHelpId(ids.statusBar.setupCheck.name, setupCheckPanel_);
    gw::setHelpId(ids.statusBar.attachedDisplay.name, attachedDisplayPanel_);
}

void StatusBar::DoUpdateStatusText(int field)
{
    wxStatusBar::DoUpdateStatusText(field);
    // Only field 0 is mirrored in a label, and the null test covers a call made before that label
    // exists.
    if (field == 0 && statusLabel_ != nullptr)
        showStatusText();
}

void StatusBar::setNotice(const zarn::String& text)
{
    // An equal text returns early, which spares the label a needless update.
    if (text == notice_)
        return;
    notice_ = text;
    showStatusText();
}

void StatusBar::showStatusText()
{
    // The notice wins while it is set. The status text stays stored in the base class meanwhile,
    // so clearing the notice brings back the latest one.
    const wxString text = notice_.empty() ? GetStatusText(0) : gw::toWx(notice_);
    const int width = statusLabel_->GetClientSize().x;
    wxString shown = text;
    // A label without width yet gets the whole text; the next placement shortens it.
    if (width > 0) {
        wxClientDC dc(statusLabel_);
        dc.SetFont(statusLabel_->GetFont());
        zarn::String fitted = gw::fromWx(text);
        gw::elideRight(fitted, width, dc);
        shown = gw::toWx(fitted);
    }
    statusLabel_->SetLabelText(shown);
    // A shortened text shows whole in the label's tip.
    if (shown != text)
        statusLabel_->SetToolTip(text);
    else
        statusLabel_->UnsetToolTip();
}

void StatusBar::placeFieldWindows()
{
    wxRect rect;
    if (GetFieldRect(0, rect)) {
        const int offset = gw::scaleByDpi(this, 5);
        statusLabel_->SetSize(rect.x + offset, rect.y, rect.width, rect.height);
        // The label's width has just changed, so the text is cut again from the full version, not
        // from the shortened one.
        showStatusText();
    }
    if (GetFieldRect(1, rect)) {
        const wxSize best = progressGauge_->GetBestSize();
        progressGauge_->SetSize(rect.x + 3, rect.y + 1, best.x, best.y);
    }
    if (GetFieldRect(2, rect)) {
        const int offset = gw::scaleByDpi(this, 5);
        attachedDisplayPanel_->SetSize(rect.x + offset, rect.y, rect.width, rect.height);
    }
    if (GetFieldRect(3, rect))
        setupCheckPanel_->SetSize(rect.x + 3, rect.y + 1, rect.width - 6, rect.height - 2);
}

void StatusBar::onSize(wxSizeEvent& event)
{
    // Lets the base class handle the size event as well.
    event.Skip();
    placeFieldWindows();
}

void StatusBar::onPaint(wxPaintEvent&)
{
    // The event is not skipped, so the base class's own paint handler does not run and draws no
    // second copy of the text under the label.
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
}

} // namespace vantic::frame
