#include "screens/designviews/GaugeListPanel.h"

#include <algorithm>

#include <wx/tglbtn.h>

#include <screens/gauges/GaugeFactory.h>

#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/icons/ThemedResource.h"

namespace {

// The group is made from a selection, never placed from the palette.
std::vector<uint16_t> gaugeListPaletteKinds()
{
    std::vector<uint16_t> kinds;
    for (uint16_t code = 1; code < 256; ++code)
        if (code != GaugeFactory::kGroupCode && GaugeFactory::findRow(code) != nullptr)
            kinds.push_back(code);
    return kinds;
}

} // namespace

GaugeListPanel::GaugeListPanel(wxWindow* parent)
    : Panel(parent, wxS("GaugeListPanel"), wxTAB_TRAVERSAL | wxNO_BORDER), kinds_(gaugeListPaletteKinds())
{
    for (uint16_t kind : kinds_) {
        const GaugeFactory::Row* row = GaugeFactory::findRow(kind);
        const zarn::String picture = zarn::fromUtf8((std::string(row->iconBase) + ".png").c_str());
        auto* button = new wxBitmapToggleButton(this, wxID_ANY, zarn::findThemedResource(picture).bitmapBundle(),
                                                wxDefaultPosition, cellSize());
        // The help resource gives each kind's tip.
        zarn::gui::wx::setHelpId(std::string(row->classKey), button);
        button->Bind(wxEVT_TOGGLEBUTTON, [this, kind, button](wxCommandEvent&) {
            setCurrentKind(button->GetValue() ? kind : 0);
        });
        button->Bind(wxEVT_LEFT_DCLICK, [this, kind](wxMouseEvent&) { activate(kind); });
        buttons_.push_back(button);
    }
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        placeButtons();
        event.Skip();
    });
}

void GaugeListPanel::setSetup(std::shared_ptr<SetupModel>)
{
    clearCurrent();
}

wxSize GaugeListPanel::cellSize() const
{
    return FromDIP(wxSize(30, 30));
}

int GaugeListPanel::heightForWidth(int width) const
{
    const wxSize cell = cellSize();
    const int columns = std::max(1, width / std::max(1, cell.x));
    const int rows = (int(kinds_.size()) + columns - 1) / columns;
    return std::max(1, rows) * cell.y;
}

void GaugeListPanel::placeButtons()
{
    const wxSize cell = cellSize();
    const int columns = std::max(1, GetClientSize().x / std::max(1, cell.x));
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->SetSize(int(i % size_t(columns)) * cell.x, int(i / size_t(columns)) * cell.y, cell.x, cell.y);
}

wxBitmapToggleButton* GaugeListPanel::buttonOf(uint16_t kind) const
{
    const auto at = std::find(kinds_.begin(), kinds_.end(), kind);
    return at == kinds_.end() ? nullptr : buttons_[size_t(at - kinds_.begin())];
}

void GaugeListPanel::setCurrentKind(uint16_t kind)
{
    if (kind != 0 && buttonOf(kind) == nullptr)
        kind = 0;
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->SetValue(kinds_[i] == kind);
    if (kind == current_)
        return;
    current_ = kind;
    currentKindChanged.emit(kind);
}

void GaugeListPanel::activate(uint16_t kind)
{
    if (buttonOf(kind) != nullptr)
        kindActivated.emit(kind);
}
