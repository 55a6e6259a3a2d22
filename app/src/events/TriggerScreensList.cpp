#include "events/TriggerScreensList.h"

#include <channels/events/TriggerSelectorDialog.h>

#include <screens/library/ScreensListGridUI.h>

#include <wx/sizer.h>

#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/values/CheckBox.h"

#include <memory>

namespace vantic::events {

namespace {

class ScreensGridList final : public channels::TriggerScreensList, public zarn::GuardedObject {
public:
    explicit ScreensGridList(std::shared_ptr<Setup> setup) : setup_(std::move(setup)) {}

    wxSizer* create(wxWindow* host) override
    {
        wxBoxSizer* sizer = grid_.create(host);
        grid_.setSetup(setup_);
        if (zarn::gui::wx::ModelGridAuto* grid = grid_.grid())
            grid->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { selectionChanged.emit(); });
        return sizer;
    }
    std::vector<uint16_t> selectedPages() const override { return grid_.selectedPages(); }
    bool showUnused() const override
    {
        const zarn::gui::wx::CheckBox* box = grid_.showUnusedBox();
        return box && box->GetValue();
    }
    void setShowUnused(bool on) override
    {
        if (zarn::gui::wx::CheckBox* box = grid_.showUnusedBox())
            box->SetValue(on);
    }

private:
    std::shared_ptr<Setup> setup_;
    ScreensListGridUI grid_;
};

} // namespace

void installTriggerScreensList()
{
    channels::TriggerSelectorDialog::setScreensListMaker(
        [](const std::shared_ptr<Setup>& setup) -> std::unique_ptr<channels::TriggerScreensList> {
            return std::make_unique<ScreensGridList>(setup);
        });
}

} // namespace vantic::events
