#pragma once
// A resizable list of the places of the open setup where something is used;
// activating a row takes the user there and leaves the list open. The caller
// fills the list, so the dialog knows nothing of what is being located.

#include <functional>
#include <memory>
#include <utility>

#include <setup/document/SetupLocation.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/model/ModelTraits.h"

namespace zarn::gui::wx {
class ModelGridAuto;
}

namespace vantic::fonts {

using FontLocation = std::pair<zarn::String, SetupLocation>;

// One column without a header: the pair's text.
struct FontLocationTraits : zarn::ModelTraits<FontLocation> {
    FontLocationTraits();
};

using FontLocationModel = zarn::DequeModel<FontLocation, FontLocationTraits>;

// Shows a place: the main window's, unless a test puts its own.
using ShowLocation = std::function<void(const SetupLocation&)>;

class FontLocationDialog : public zarn::gui::wx::Dialog {
public:
    static constexpr const char* kWindowName = "FontLocationDialog";

    FontLocationDialog(wxWindow* parent, const zarn::String& title, std::shared_ptr<FontLocationModel> model);
    ~FontLocationDialog() override;

    const std::shared_ptr<FontLocationModel>& model() const noexcept { return model_; }
    zarn::gui::wx::ModelGridAuto* grid() const noexcept { return grid_; }
    void setShowLocation(ShowLocation show) { showLocation_ = std::move(show); }

    // Rows that are not the model's, and places that are gone, do nothing.
    void onItemActivated(zarn::ModelIndex index);

private:
    std::shared_ptr<FontLocationModel> model_;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    ShowLocation showLocation_;
};

// The place still names a live item of a setup.
bool isValidLocation(const SetupLocation& location);

} // namespace vantic::fonts
