#pragma once
// A grid of the open document's page tiles, the all-screens row first, with
// a "Show Unused Screens" check box, for dialogs that let the user pick
// several pages. Not a window: create makes the controls in the host.

#include <cstdint>
#include <memory>
#include <vector>

#include <screens/library/ScreenLibraryModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/model/ModelProxyHide.h"

class Setup;
class wxBoxSizer;
class wxWindow;

class ScreensListGridUI : public zarn::GuardedObject {
public:
    ScreensListGridUI();
    ~ScreensListGridUI() override;

    // The grid above the check box, for the host to place. Throws
    // std::logic_error on a second call.
    wxBoxSizer* create(wxWindow* host);
    // An empty pointer lists nothing.
    void setSetup(std::shared_ptr<Setup> document);
    // The page numbers of the selected rows in the grid's order; the
    // all-screens row gives 0.
    std::vector<uint16_t> selectedPages() const;

    zarn::gui::wx::ModelGridAuto* grid() const noexcept { return grid_.get(); }
    zarn::gui::wx::CheckBox* showUnusedBox() const noexcept { return showUnusedBox_.get(); }
    ScreenLibraryModel* model() const noexcept { return model_.get(); }
    zarn::ModelProxyHide& filter() noexcept { return filter_; }

private:
    void onShowUnusedChanged();
    bool hidesRow(int sourceRow) const;
    void selectAllScreensRow();

    zarn::GuardedPtr<zarn::gui::wx::ModelGridAuto> grid_;
    zarn::GuardedPtr<zarn::gui::wx::CheckBox> showUnusedBox_;
    std::unique_ptr<ScreenLibraryModel> model_;
    zarn::ModelProxyHide filter_;
};
