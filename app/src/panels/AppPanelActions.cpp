#include "panels/AppPanelActions.h"

#include <string_view>

#include "panels/ActiveAppPanel.h"
#include "panels/AppPanel.h"
#include "panels/DispatchToAppPanel.h"
#include "zarn/gui/wx/text/FocusedTextField.h"

namespace vantic::panels {

namespace gw = zarn::gui::wx;

namespace {

// While a text field has the keyboard focus these work on its text; the page
// around it never sees them.
struct TextFieldCommandRow {
    const char* key;
    gw::TextFieldCommand command;
};

constexpr TextFieldCommandRow kTextFieldCommandRows[] = {
    {"actions/selectAll", gw::TextFieldCommand::SelectAll},
    {"actions/editCut", gw::TextFieldCommand::Cut},
    {"actions/editCopy", gw::TextFieldCommand::Copy},
    {"actions/editPaste", gw::TextFieldCommand::Paste},
};

const TextFieldCommandRow* textFieldCommandOf(const char* key)
{
    for (const TextFieldCommandRow& row : kTextFieldCommandRows)
        if (std::string_view(row.key) == key)
            return &row;
    return nullptr;
}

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
        const TextFieldCommandRow* text = textFieldCommandOf(row.key);
        handlers[row.key] = [command = row.command, text](bool, zarn::gui::wx::ActionEventArgs&) {
            if (wxTextEntryBase* field = text != nullptr ? gw::focusedTextField() : nullptr)
                gw::runTextFieldCommand(*field, text->command);
            else if (AppPanel* panel = getActiveAppPanel())
                (panel->*command)();
            return true;
        };
    }
    // Without a selection in the field the key goes on to it, which deletes
    // the character after the caret.
    handlers["actions/editDelete"] = [](bool, zarn::gui::wx::ActionEventArgs&) {
        if (wxTextEntryBase* field = gw::focusedTextField())
            return gw::runTextFieldCommand(*field, gw::TextFieldCommand::Delete);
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
    wxTextEntryBase* field = gw::focusedTextField();
    if (field != nullptr) {
        abilities.cut = gw::canRunTextFieldCommand(*field, gw::TextFieldCommand::Cut);
        abilities.copy = gw::canRunTextFieldCommand(*field, gw::TextFieldCommand::Copy);
        abilities.paste = gw::canRunTextFieldCommand(*field, gw::TextFieldCommand::Paste);
        abilities.erase = gw::canRunTextFieldCommand(*field, gw::TextFieldCommand::Delete);
        abilities.selectAll = gw::canRunTextFieldCommand(*field, gw::TextFieldCommand::SelectAll);
    }
    if (panel == nullptr)
        return abilities;
    if (field == nullptr) {
        abilities.cut = panel->canCut();
        abilities.copy = panel->canCopy();
        abilities.paste = panel->canPaste();
        abilities.erase = panel->canDelete();
        abilities.selectAll = panel->canSelectAll();
    }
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
