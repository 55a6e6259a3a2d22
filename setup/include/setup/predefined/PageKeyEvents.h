#pragma once
// The default keypad events of a screen page of display type 8, written
// through the document so that they join the caller's undo step.

#include <cstdint>

class SetupItem;

// Gives the page (1 to 6) exactly the keypad events its number needs, with
// their default values; other pages are left alone. True when anything changed.
bool ensureDefaultPageKeyEvents(SetupItem& page, uint16_t pageId);
