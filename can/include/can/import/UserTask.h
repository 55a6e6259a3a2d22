#pragma once
// A task the user started (an import): the window it runs over, its title
// and the setup it works on. Copies share the setup.

#include "zarn/base/String.h"

#include <memory>

class SetupModel;
class wxWindow;

namespace can {

class UserTask {
public:
    // Writes "UserTask: " and the title to the application log when it is open.
    UserTask(const zarn::String& title, wxWindow* parent, std::shared_ptr<SetupModel> setup);

    const zarn::String& title() const noexcept { return title_; }
    const zarn::String& secondText() const noexcept { return secondText_; }
    wxWindow* parent() const noexcept { return parent_; }
    const std::shared_ptr<SetupModel>& setup() const noexcept { return setup_; }

private:
    wxWindow* parent_;
    zarn::String title_;
    zarn::String secondText_;
    std::shared_ptr<SetupModel> setup_;
};

} // namespace can
