#pragma once
// The main window's edit, arrange, screen and context actions as handlers on
// the active panel, and the active panel's answers for the action states.

#include "frame/ActionStates.h"
#include "frame/ActionTable.h"

namespace vantic::panels {

// Handlers keyed by action name. With no active panel a command does
// nothing; Delete and the context commands then report not handled.
frame::ActionTable::Handlers appPanelActionHandlers();

// What the active panel can do now; all false without one.
frame::TabAbilities activeAppPanelAbilities();

} // namespace vantic::panels
