#include "panels/AppPanelActions.h"

#include "panels/ActiveAppPanel.h"
#include "panels/AppPanel.h"
#include "panels/DispatchToAppPanel.h"

namespace vantic::panels {

namespace {

struct AppPanelCommandRow {
    const char* key;
    void (AppPanel::*command)();
};

constexpr AppPanelCommandRow kAppPanelCommandRows[] = {
    {"actions/selectAll", &AppPanel::selectAll},
    {"actions/selectNone", &AppPanel::selectNone},
    {"actions/editCut", &AppPanel::cut},
    {"actions/editCopy", &AppPanel::copy},
    {"actions/editPaste", &AppPanel::paste},
    {"actions/group", &AppPanel::group},
    {"actions/ungroup", &AppPanel::ungroup},
    {"actions/raise", &AppPanel::raise},
    {"actions/lower", &AppPanel::lower},
    {"actions/raiseToTop", &AppPanel::raiseToTop},
    {"actions/lowerToBottom", &AppPanel::lowerToBottom},
    {"actions/selectPrevious", &AppPanel::selectPrevious},
    {"actions/selectNext", &AppPanel::selectNext},
    {"actions/screenClear", &AppPanel::screenClear},
    {"actions/screenDuplicate", &AppPanel::screenDuplicate},
    {"actions/screenImport", &AppPanel::screenImport},
    {"actions/screenExport", &AppPanel::screenExport},
    {"actions/screenSelect", &AppPanel::screenSelect},
    {"actions/screenEnable", &AppPanel::screenEnable},
};

struct AppPanelContextRow {
    const char* key;
    DispatchToAppPanelStruct<>::Command command;
};

constexpr AppPanelContextRow kAppPanelContextRows[] = {
    {"actions/context/configureView", &AppPanel::onConfigureView},
    {"actions/context/renameView", &AppPanel::onRenameView},
    {"actions/context/screenShot", &AppPanel::onScreenShot},
    {"actions/context/copySensor", &AppPanel::onCopySensor},
    {"actions/context/pasteSensor", &AppPanel::onPasteSensor},
};

} // namespace

frame::ActionTable::Handlers appPanelActionHandlers()
{
    frame::ActionTable::Handlers handlers;
    for (const AppPanelCommandRow& row : kAppPanelCommandRows) {
        handlers[row.key] = [command = row.command](bool, zarn::gui::wx::ActionEventArgs&) {
            if (AppPanel* panel = getActiveAppPanel())
                (panel->*command)();
            return true;
        };
    }
    handlers["actions/editDelete"] = [](bool, zarn::gui::wx::ActionEventArgs&) {
        AppPanel* panel = getActiveAppPanel();
        return panel != nullptr && panel->deleteSelection();
    };
    for (const AppPanelContextRow& row : kAppPanelContextRows)
        handlers[row.key] = DispatchToAppPanelStruct<>{row.command};
    return handlers;
}

frame::TabAbilities activeAppPanelAbilities()
{
    frame::TabAbilities abilities;
    AppPanel* panel = getActiveAppPanel();
    if (panel == nullptr)
        return abilities;
    abilities.cut = panel->canCut();
    abilities.copy = panel->canCopy();
    abilities.paste = panel->canPaste();
    abilities.erase = panel->canDelete();
    abilities.selectAll = panel->canSelectAll();
    abilities.selectNone = panel->canSelectNone();
    abilities.group = panel->canGroup();
    abilities.ungroup = panel->canUngroup();
    abilities.raise = panel->canRaise();
    abilities.lower = panel->canLower();
    abilities.raiseToTop = panel->canRaiseToTop();
    abilities.lowerToBottom = panel->canLowerToBottom();
    abilities.selectAdjacent = panel->canSelectPreviousNext();
    abilities.clearScreen = panel->canScreenClear();
    abilities.duplicateScreen = panel->canScreenDuplicate();
    abilities.importScreen = panel->canScreenImport();
    abilities.exportScreen = panel->canScreenExport();
    abilities.enableScreen = panel->canScreenEnable();
    return abilities;
}

} // namespace vantic::panels
