#pragma once
// Whether CAN identifiers are shown in hexadecimal: one user setting,
// "app/hex_can_ids" (on unless the user turned it off), that the main
// window's menu entry and every CAN page's switch share.

#include "zarn/base/Signal.h"

namespace vantic::frame {

// On without settings or when never stored.
bool hexCanIdsShown();
// Stores the choice when it differs and tells hexCanIdsChanged's
// subscribers; the store's own broadcast then reaches every window.
void setHexCanIdsShown(bool on);
// The whole program's notification, with the new choice. A page subscribes
// with hexCanIdsChanged().connect(page, slot): the connection ends with the page.
zarn::Signal<bool>& hexCanIdsChanged();

} // namespace vantic::frame
