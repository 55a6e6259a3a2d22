#include <can/import/UserTask.h>

#include "zarn/base/Logger.h"

namespace can {

UserTask::UserTask(const zarn::String& title, wxWindow* parent, std::shared_ptr<SetupModel> setup)
    : parent_(parent), title_(title), setup_(std::move(setup))
{
    zarn::logging::info("UserTask: ", title_);
}

} // namespace can
