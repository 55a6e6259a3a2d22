#pragma once
// The export as the setup upload task asks for it: the task's parameters to
// an export run through the installed export (the plain one when none is
// installed), its result back in the task's terms.

#include <functional>
#include <tuple>

#include "devices/tasks/UploadSetupTask.h"

std::tuple<Display::Error, Display::ExportedSetupInfo> exportSetupForDevice(
    const Display::ExportSetupParams& params, std::function<zarn::String()> tempFileName);
