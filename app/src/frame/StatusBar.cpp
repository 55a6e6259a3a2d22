#include "frame/StatusBar.h"

#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/panel.h>

#include "help/HelpIdentifiers.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/HelpId.h"

namespace vantic::frame {
namespace {

namespace gw = zarn::gui::wx;

// Texts that give the fixed fields their widths: the longest each field shows.
constexpr const char* kStatusFieldSamples[] = {"000000000000", "Display: not connected", "000 Errors 000 Warnings"};

} // namespace

StatusBar::StatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE, "StatusBar")
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(gw::systemColour(gw::SystemColour::ButtonFace));
    SetForegroundColour(gw::systemColour(gw::SystemColour::ButtonText));
    int widths[kFieldCount] = {-1, 0, 0, 0};
    for (int field = 1; field < kFieldCount; ++field)
        widths[field] = GetTextExtent(kStatusFieldSamples[field - 1]).x + 6;
    SetFieldsCount(kFieldCount, widths);

    statusLabel_ = new gw::Label(this, u" ");
    statusLabel_->SetForegroundColour(GetForegroundColour());
    progressGauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL,
                                 wxDefaultValidator, "gauge");
    progressGauge_->Hide();
    // Filled by the attached display and the setup check once they exist.
    attachedDisplayPanel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                        "attachedDisplayPanel");
    setupCheckPanel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                   "setupCheckPanel");
    setHelpIds();
    Bind(wxEVT_SIZE, &StatusBar::onSize, this);
    Bind(wxEVT_PAINT, &StatusBar::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

// The guarded part goes before the wxStatusBar part: guarded pointers read
// empty while the bar's children are destroyed.
StatusBar::~StatusBar() = default;

std::array<wxWindow*, StatusBar::kFieldCount> StatusBar::fieldWindows() const
{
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
    if (field == 0 && statusLabel_ != nullptr)
        statusLabel_->SetLabelText(GetStatusText(0));
}

void StatusBar::placeFieldWindows()
{
    wxRect rect;
    if (GetFieldRect(0, rect)) {
        const int offset = gw::scaleByDpi(this, 5);
        statusLabel_->SetSize(rect.x + offset, rect.y, rect.width, rect.height);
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
    event.Skip();
    placeFieldWindows();
}

void StatusBar::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
}

} // namespace vantic::frame
