#pragma once
// A snapshot of the user settings as the text of their file, taken when the
// preferences dialog opens and read back when it is cancelled.

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

namespace vantic::settings {

class SettingsMemento : public zarn::thread::RCObjectBase {
public:
    explicit SettingsMemento(zarn::String text) : text(std::move(text)) {}
    zarn::String text;
};

} // namespace vantic::settings
