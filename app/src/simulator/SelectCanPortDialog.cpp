/*
 * Shows the CAN ports in a grid and reports the selected one. The list is read once while the
 * dialog is built; OK and activating a row both accept the dialog, after which the caller asks
 * selectedPort for the result.
 */
#include "simulator/SelectCanPortDialog.h"

#include "panels/ListDialogLayout.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/model/ModelSelection.h"

namespace vantic::simtab {

namespace gw = zarn::gui::wx;

SelectCanPortDialog::SelectCanPortDialog(wxWindow* parent)
    : gw::Dialog(parent, zarn::translate(u"Select CAN Port").str(),
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("SelectCanPortDialog"))
{
    ports_.refresh();
    grid_ = new gw::ModelGridAuto(this);
    grid_->setModel(&ports_);
    gw::GridHeader::create(*grid_);
    ok_ = gw::createOkButton(this);
    cancel_ = gw::createCancelButton(this);

    panels::layoutListDialog(*this, grid_, ok_, cancel_);
    grid_->activated().connect(this, [this](zarn::ModelIndex) {
        // A row activation counts as OK only while something is selected.
        if (!grid_->selection().isEmpty())
            onAffirmative();
    });
    SetSize(gw::scaleSizeByDpi(this, wxSize(kWidth, kHeight)));
    Layout();
}

SelectCanPortDialog::~SelectCanPortDialog()
{
    // ports_ is destroyed before the base class deletes the child grid, so the grid must let go of
    // the model first.
    grid_->detachModel();
}

std::optional<zarn::CanPortID> SelectCanPortDialog::selectedPort() const
{
    const zarn::ModelSelection selection = grid_->selection();
    if (selection.isEmpty())
        return std::nullopt;
    const int row = selection.first().row();
    // The row is checked before it indexes the vector: with three ports only 0 to 2 pass, and
    // anything else yields no port.
    if (row < 0 || row >= ports_.rowCount())
        return std::nullopt;
    return ports_.rows()[static_cast<size_t>(row)];
}

} // namespace vantic::simtab
