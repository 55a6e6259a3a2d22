/*
 * Answers the questions of the setup commands with dialogs over one parent window and passes their
 * notifications on to the callbacks in hooks_. Each ask method reduces its dialog to a plain
 * value, and Cancel, an empty path or 0 means that nothing was chosen. A callback may be left
 * unset, so each is tested first: calling an empty std::function throws. While message boxes are
 * suppressed, the save prompt answers by itself and a warning is stored for automation.
 */
#include "files/SetupFileDialogs.h"


#include <setup/document/SetupFileTypes.h>
#include <setup/document/SetupModel.h>

#include "files/BrowseSetupDialog.h"
#include "files/NewSetupDialog.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/os/Path.h"

namespace vantic::files {

namespace gw = zarn::gui::wx;

namespace {

gw::Icon setupFileDialogsIcon(const char16_t* name)
{
    return gw::Icon(zarn::findThemedResource(name).source());
}

} // namespace

// The window is not owned: the pointer is only stored, so it must outlive this object.
SetupFileDialogs::SetupFileDialogs(wxWindow* parent, Hooks hooks) : parent_(parent), hooks_(std::move(hooks)) {}

SavePromptAnswer SetupFileDialogs::askSaveChanges(unsigned choices)
{
    // Nobody can answer while boxes are suppressed; Cancel is the answer that neither saves nor
    // drops the changes.
    if (gw::messageBoxSuppressCount() != 0)
        return SavePromptAnswer::Cancel;
    gw::TaskDialogParams description;
    description.title = hooks_.title ? hooks_.title() : zarn::String();
    description.instruction = zarn::translate(u"Save Changes?");
    description.content = zarn::translate(u"The setup has unsaved modifications.");
    // The answer's enum value doubles as the button id, which lets the switch below read the
    // dialog's result directly. Links appear in the order of the calls.
    const auto link = [&](SavePromptAnswer id, const char16_t* label, const char16_t* note, const char16_t* icon) {
        gw::ButtonDescription button;
        button.id = static_cast<int>(id);
        button.label = zarn::translate(label);
        button.note = zarn::translate(note);
        button.icon = setupFileDialogsIcon(icon);
        description.commandLinks.push_back(std::move(button));
    };
    // Save As and Cancel are offered in every case, the other two by bits in choices:
    // SavePromptDiscard alone gives Save As, Discard and Cancel.
    link(SavePromptAnswer::SaveAs, u"Save As...", u"Save changes to the setup.", u"saveas.png");
    if ((choices & SavePromptDiscard) != 0)
        link(SavePromptAnswer::Discard, u"Discard", u"Changes to the setup will be lost.", u"close.png");
    if ((choices & SavePromptSkip) != 0)
        link(SavePromptAnswer::Skip, u"Skip", u"Continue without saving.", u"skip.png");
    gw::ButtonDescription cancel;
    cancel.id = static_cast<int>(SavePromptAnswer::Cancel);
    cancel.label = zarn::translate(u"Cancel");
    description.buttons.push_back(std::move(cancel));
    gw::TaskDialog dialog(parent_, description);
    dialog.SetName("savePrompt");
    switch (dialog.ShowModal()) {
    case static_cast<int>(SavePromptAnswer::SaveAs):
        return SavePromptAnswer::SaveAs;
    case static_cast<int>(SavePromptAnswer::Discard):
        return SavePromptAnswer::Discard;
    case static_cast<int>(SavePromptAnswer::Skip):
        return SavePromptAnswer::Skip;
    // Any other result counts as Cancel, so no unknown number is cast to an answer.
    default:
        return SavePromptAnswer::Cancel;
    }
}

zarn::String SetupFileDialogs::askOpenPath(const zarn::String& title)
{
    const zarn::String path = runBrowseSetupDialog(parent_, title, BrowseSetupDialog::kOpenSetup);
    // An empty path leaves the remembered folder as it was.
    if (!path.empty() && hooks_.lastFolder)
        hooks_.lastFolder(zarn::directoryOf(path));
    return path;
}

zarn::String SetupFileDialogs::askSavePath(const SetupModel& setup)
{
    const zarn::String path = runBrowseSetupDialog(parent_, zarn::translate(u"Save Setup"), BrowseSetupDialog::kSaveSetup,
                                                   setup.path(), setup.displayTypeInfo().type);
    if (!path.empty() && hooks_.lastFolder)
        hooks_.lastFolder(zarn::directoryOf(path));
    return path;
}

uint16_t SetupFileDialogs::askDisplayModel(uint16_t preselected)
{
    const std::optional<NewSetupChoice> choice = runNewSetupDialog(parent_, zarn::translate(u"New Setup"), preselected);
    // Callers must read 0 as "no model chosen", not as a display type.
    return choice ? choice->displayType : 0;
}

void SetupFileDialogs::showError(const zarn::String& text)
{
    // While boxes are suppressed (automation) the text is the last error.
    gw::messageBoxOrQueue(text, parent_);
}

void SetupFileDialogs::showWarning(const zarn::String& text)
{
    // The text is kept for automation and no box opens, as an unattended run would wait for its OK
    // forever.
    if (gw::msgbox::messageBoxSuppressCount() != 0) {
        gw::msgbox::setAutomationLastError(text);
        return;
    }
    gw::AppMessageBox(text, wxOK | wxICON_WARNING, nullptr);
}

void SetupFileDialogs::closingSetup()
{
    if (hooks_.closing)
        hooks_.closing();
}

// The hook gets a reference to the shared pointer; to keep the setup alive it must copy the
// pointer.
void SetupFileDialogs::setupInstalled(const std::shared_ptr<SetupModel>& setup)
{
    if (hooks_.installed)
        hooks_.installed(setup);
}

void SetupFileDialogs::setupSaved(const std::shared_ptr<SetupModel>& setup)
{
    if (hooks_.saved)
        hooks_.saved(setup);
}

} // namespace vantic::files
