#include "qmr/units/UnitSelectorDialog.h"

#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include "qmr/units/UnitsOverview.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/splitter/Splitter.h"

namespace qmr {

using zarn::String;
using zarn::gui::wx::toWx;
using zarn::units::UnitID;
using zarn::units::UnitQuantity;

namespace {

const String kGeometryKey = u"UnitSelectorDialog/geometry";

zarn::Rgba systemRgba(zarn::gui::wx::SystemColour which)
{
    const wxColour c = zarn::gui::wx::systemColour(which);
    return {c.Red(), c.Green(), c.Blue(), c.Alpha()};
}

// Checked before the dialog's window exists.
wxWindow* requireApp(wxWindow* parent)
{
    if (zarn::gui::wx::App::instance() == nullptr)
        throw zarn::InternalException(String(u"App pointer invalid"));
    return parent;
}

} // namespace

UnitsOverviewColours unitsOverviewScreenColours()
{
    using zarn::gui::wx::SystemColour;
    return {systemRgba(SystemColour::Window), systemRgba(SystemColour::WindowText),
            systemRgba(SystemColour::ButtonShadow), systemRgba(SystemColour::Highlight)};
}

UnitSelectorDialog::UnitSelectorDialog(wxWindow* parent, const String& title, const zarn::units::UnitsModel& table,
                                       const String& quantityFilter)
    : Dialog(requireApp(parent), title, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER,
             wxS("UnitSelectorDialog")),
      table_(table),
      quantityFilter_(quantityFilter)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    wxSize size;
    if (quantityFilter_.empty()) {
        auto* splitter = new zarn::gui::wx::Splitter(this);
        quantities_ = new wxListBox(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                    wxLB_SINGLE | wxBORDER_THEME | wxHSCROLL);
        units_ = new wxListBox(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxLB_SINGLE | wxBORDER_THEME | wxHSCROLL);
        splitter->setPanes(quantities_, units_, 1);
        top->Add(splitter, 1, wxEXPAND | wxALL, 6);
        for (const auto& quantity : table_.quantities())
            quantities_->Append(toWx(quantity->label()));
        quantities_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { selectQuantity(event.GetSelection()); });
        size = wxSize(450, 350);
    } else {
        units_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxLB_SINGLE | wxBORDER_THEME | wxHSCROLL);
        top->Add(units_, 1, wxEXPAND | wxALL, 6);
        size = wxSize(300, 350);
    }
    units_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { selectUnit(event.GetSelection()); });
    if (quantities_ != nullptr)
        quantitiesFind_.attach(quantities_);
    unitsFind_.attach(units_);
    units_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& event) {
        selectUnit(event.GetSelection());
        onAffirmative();
    });

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    info_ = new zarn::gui::wx::Button(this, wxID_ANY, String(),
                                      zarn::gui::wx::Icon(zarn::findThemedResource(u"info.png").source()));
    info_->clicked().connect(this, [this] { showUnitInfo(); });
    row->Add(info_, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    row->Add(zarn::gui::wx::createOkButton(this), 0, wxRIGHT, 6);
    row->Add(zarn::gui::wx::createCancelButton(this), 0);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(top);

    const wxSize scaled = zarn::gui::wx::scaleSizeByDpi(this, size);
    SetMinSize(scaled);
    SetSize(scaled);
    Centre(wxBOTH);
    settings_.add(zarn::gui::wx::GeometrySetting(kGeometryKey, this));
    settings_.loadFromApp();
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        saveGeometry();
        event.Skip();
    });
}

UnitSelectorDialog::~UnitSelectorDialog()
{
    saveGeometry();
}

void UnitSelectorDialog::saveGeometry()
{
    if (geometrySaved_)
        return;
    geometrySaved_ = true;
    settings_.saveToApp();
}

void UnitSelectorDialog::selectQuantity(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= table_.quantities().size())
        return;
    const UnitQuantity& quantity = table_.quantityAt(row);
    chosen_ = UnitID(String(), quantity.id);
    showQuantity(&quantity);
}

void UnitSelectorDialog::showQuantity(const UnitQuantity* quantity)
{
    current_ = quantity;
    units_->Clear();
    if (current_ == nullptr)
        return;
    for (const auto& unit : current_->units)
        units_->Append(toWx(unit.name + u" [" + unit.unit + u"]"));
    if (!current_->units.empty()) {
        units_->SetSelection(0);
        selectUnit(0);
    }
}

void UnitSelectorDialog::selectUnit(int row)
{
    if (current_ == nullptr || row < 0 || static_cast<std::size_t>(row) >= current_->units.size())
        return;
    chosen_ = current_->units[static_cast<std::size_t>(row)].id;
}

void UnitSelectorDialog::setSelection(const UnitID& requested)
{
    UnitID unit = requested;
    if (!quantityFilter_.empty() && unit.prefix != quantityFilter_)
        unit = UnitID(String(), quantityFilter_);
    const int quantityRow = table_.quantityIndex(unit.prefix);
    if (quantityRow < 0) {
        if (quantities_ != nullptr && quantities_->GetCount() > 0) {
            quantities_->SetSelection(0);
            selectQuantity(0);
        }
        if (units_->GetCount() > 0) {
            units_->SetSelection(0);
            selectUnit(0);
        }
        return;
    }
    if (quantities_ != nullptr) {
        quantities_->SetSelection(quantityRow);
        selectQuantity(quantityRow);
    } else {
        const UnitQuantity& quantity = table_.quantityAt(quantityRow);
        chosen_.prefix = quantity.id;
        showQuantity(&quantity);
    }
    if (current_ == nullptr)
        return;
    for (std::size_t i = 0; i < current_->units.size(); ++i) {
        if (current_->units[i].id.mainPart == unit.mainPart) {
            units_->SetSelection(static_cast<int>(i));
            selectUnit(static_cast<int>(i));
            break;
        }
    }
}

wxFrame* UnitSelectorDialog::showUnitInfo()
{
    const String appName = wxTheApp != nullptr ? zarn::gui::wx::fromWx(wxTheApp->GetAppDisplayName()) : String();
    auto* frame = new wxFrame(this, wxID_ANY, toWx(zarn::translate(u"Unit Info - %1").arg(appName).str()),
                              wxDefaultPosition, zarn::gui::wx::scaleSizeByDpi(this, wxSize(640, 480)),
                              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, wxS("UnitInfo"));
    auto* html = new wxHtmlWindow(frame, wxID_ANY);
    html->SetPage(toWx(writeUnitsOverview(table_, appName, unitsOverviewScreenColours())));
    frame->Show();
    return frame;
}

} // namespace qmr
