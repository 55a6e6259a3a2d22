#pragma once
// The action of a group-menu entry: selects one group of a tab bar by id.

#include "zarn/crypto/Uuid.h"

namespace zarn::gui::wx {

class TabBar;

struct SelectGroup {
    TabBar* bar = nullptr;
    Uuid id;

    void operator()() const;
};

} // namespace zarn::gui::wx
