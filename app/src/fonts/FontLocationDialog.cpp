#include "fonts/FontLocationDialog.h"

#include <setup/document/SetupNode.h>

#include <wx/sizer.h>

#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"

namespace vantic::fonts {

namespace gw = zarn::gui::wx;

FontLocationTraits::FontLocationTraits()
{
    zarn::FieldTraitsColumn<FontLocation> column;
    column.textFn = [](const FontLocation& row) { return row.first; };
    column.toolTipFn = column.textFn;
    columns.push_back(std::move(column));
}

bool isValidLocation(const SetupLocation& location)
{
    const SetupItem* item = location.nodeAs<SetupItem>();
    return item != nullptr && item->isValid();
}

FontLocationDialog::FontLocationDialog(wxWindow* parent, const zarn::String& title,
                                       std::shared_ptr<FontLocationModel> model)
    : gw::Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, kWindowName), model_(std::move(model)),
      showLocation_([](const SetupLocation& location) {
          if (AppMainFrame* frame = theMainFrame())
              frame->showLocation(location);
      })
{
    grid_ = new gw::ModelGridAuto(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    grid_->setModel(model_.get());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND | wxALL, gw::scaleByDpi(this, 5));
    SetSizer(sizer);
    SetSize(wxSize(gw::scaleByDpi(this, 400), gw::scaleByDpi(this, 600)));
    Centre(wxBOTH);
    grid_->activated().connect(this, [this](zarn::ModelIndex index) { onItemActivated(index); });
}

FontLocationDialog::~FontLocationDialog()
{
    // The grid goes with the window; it must not read a model it no longer shares.
    grid_->setModel(nullptr);
}

void FontLocationDialog::onItemActivated(zarn::ModelIndex index)
{
    if (!model_ || index.row() < 0 || index.row() >= static_cast<int>(model_->rows().size()))
        return;
    // The handler may change the list: it gets its own copy of the row.
    const FontLocation row = model_->rows()[static_cast<size_t>(index.row())];
    if (isValidLocation(row.second) && showLocation_)
        showLocation_(row.second);
}

} // namespace vantic::fonts
