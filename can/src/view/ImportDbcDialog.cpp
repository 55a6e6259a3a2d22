/*
 * Shows the contents of a DBC file as a tree and imports the ticked signals into one port, in
 * import or replace mode. loadFile fills the tree, and the OK button runs the import inside an
 * exception guard that keeps the window open on failure. Warnings and results are gathered into
 * one text and handed to notice_. The tree is given a plain pointer to the model, so detachModel
 * has to run before the model is replaced or destroyed.
 */
#include <can/view/ImportDbcDialog.h>

#include <can/import/ImportDbc.h>
#include <can/import/ImportDbcModel.h>
#include <can/import/UserTask.h>
#include <can/view/ImportTreeWindow.h>

#include <setup/document/SetupModel.h>

#include <wx/utils.h>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/grid/TreeGridAuto.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace can {

namespace gw = zarn::gui::wx;

namespace {

using ImportDbcIconModel = ImportTreeIconModel<ImportDbcModel, ImportDbcModelTraits>;

// Declares the window's help identifier with a plain tip unless a help
// table gave it one.
void declareHelp(const std::string& name, const char16_t* tip, wxWindow* window)
{
    zarn::HelpIdData& record = gw::helpId(name);
    if (record.tip.empty())
        record.tip = zarn::translate(tip).str();
    zarn::AssignHelpId(record, window);
}

// The constructor reaches this through importTitle while it prepares the base class arguments, so
// an unknown mode throws before the window is built.
void checkMode(int mode)
{
    if (mode != ImportDbcDialog::ImportMode && mode != ImportDbcDialog::ReplaceMode)
        throw std::domain_error("Import DBC mode not handled");
}

} // namespace

zarn::String ImportDbcDialog::importTitle(int mode)
{
    checkMode(mode);
    return zarn::translate(mode == ImportMode ? u"Import CAN" : u"Replace CAN").str();
}

// The two modes use separate keys, so each remembers its own window geometry.
zarn::String ImportDbcDialog::settingsKey(int mode)
{
    checkMode(mode);
    return mode == ImportMode ? zarn::String(u"ImportDbcDialog") : zarn::String(u"ReplaceDbcDialog");
}

zarn::String ImportDbcDialog::skippedFdText(int skipped)
{
    if (skipped <= 0)
        return {};
    return zarn::translate(u"%0 CAN FD signals were not imported: this display has no CAN FD.")
        .arg(zarn::String::number(static_cast<long long>(skipped)))
        .str();
}

// Builds a line for each count above zero and joins the lines with breaks. With renamed 1,
// emptyMessages 0 and skippedFd 3 the result is the singular rename line followed by the CAN FD
// line with 3. If no count is above zero the text is empty, which runImport takes as nothing to
// report.
zarn::String ImportDbcDialog::summaryText(int renamed, int emptyMessages, int skippedFd)
{
    const auto counted = [](int count, const char16_t* one, const char16_t* many) {
        if (count <= 0)
            return zarn::String();
        if (count == 1)
            return zarn::translate(one).str();
        return zarn::translate(many).arg(zarn::String::number(static_cast<long long>(count))).str();
    };
    zarn::String text;
    for (const zarn::String& line :
         {counted(renamed, u"1 signal was renamed: another signal of this import has the same name.",
                  u"%0 signals were renamed: other signals of this import have the same names."),
          counted(emptyMessages, u"1 ticked message has no signals: nothing was imported from it.",
                  u"%0 ticked messages have no signals: nothing was imported from them."),
          skippedFdText(skippedFd)}) {
        if (line.empty())
            continue;
        if (!text.empty())
            text += zarn::String(u"\n");
        text += line;
    }
    return text;
}

ImportDbcDialog::ImportDbcDialog(wxWindow* parent, int port, std::shared_ptr<SetupModel> setup, int mode)
    : Dialog(parent, importTitle(mode), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER,
             wxS("ImportDbcDialog")),
      port_(port), mode_(mode), setup_(std::move(setup))
{
    tree_ = new gw::TreeGridAuto(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    ok_ = gw::createOkButton(this);
    cancel_ = gw::createCancelButton(this);
    declareHelp("ImportDbcDialog/tree", u"The networks, nodes, messages and signals of the file: tick those to import.",
                tree_);
    declareHelp("ImportDbcDialog/ok", u"Imports the ticked signals into the port.", ok_);
    declareHelp("ImportDbcDialog/cancel", u"Closes the window without importing.", cancel_);

    layOutImportTreeWindow(*this, tree_, ok_, cancel_);
    settings_.add(gw::GeometrySetting(settingsKey(mode_) + u"/geometry", this));
    settings_.loadFromApp();

    // Modeless: closing ends it for good.
    setDestroyOnClose(true);
    // While message boxes are suppressed the text goes to the log, so an unattended run does not
    // stop at a box.
    notice_ = [this](const zarn::String& text) {
        if (gw::messageBoxSuppressCount() != 0)
            zarn::logging::info("ImportDbcDialog: ", text);
        else
            gw::AppMessageBox(text, wxOK | wxICON_INFORMATION, this);
    };
}

// The tree is a child window, deleted by the base class after model_ and renderer_ are already
// gone, so it has to let go of them here.
ImportDbcDialog::~ImportDbcDialog()
{
    settings_.saveToApp();
    detachModel();
}

void ImportDbcDialog::detachModel()
{
    tree_->setCellRenderer(static_cast<gw::IGridCellRenderer*>(nullptr));
    tree_->setModel(nullptr);
    renderer_ = {};
}

// The old model is dropped before the new file is read, and the new one stays in a local until
// load has succeeded. If load throws, model_ is null and a later OK imports nothing.
void ImportDbcDialog::loadFile(const zarn::String& path)
{
    detachModel();
    model_.reset();
    auto model = std::make_unique<ImportDbcIconModel>();
    // A failure leaves the tree empty.
    model->load(path);
    renderer_ = model->createRenderer<ImportDbcIconModel>();
    model_ = std::move(model);
    tree_->setCellRenderer(renderer_);
    tree_->setModel(model_.get());
    const zarn::String note = warningsText(model_->warnings());
    if (!note.empty() && notice_)
        notice_(note);
}

// The wording depends on how many signals share the unit: 1 names just that signal, 2 adds one
// more signal, and 5 gives 4 more signals, since the first is already named. At most
// kShownWarnings units get a line of their own; with three units beyond that, a last line counts 3
// more.
zarn::String ImportDbcDialog::unknownUnitsText(const std::vector<ImportCan::UnknownUnits>& units)
{
    zarn::String text;
    const size_t shown = std::min(units.size(), kShownWarnings);
    for (size_t i = 0; i < shown; ++i) {
        const ImportCan::UnknownUnits& unit = units[i];
        if (!text.empty())
            text += zarn::String(u"\n");
        const char16_t* format =
            unit.signals > 2    ? u"The unit \"%0\" of %1 and %2 more signals names no unit this program knows: it is "
                                  u"kept as text."
            : unit.signals == 2 ? u"The unit \"%0\" of %1 and one more signal names no unit this program knows: it is "
                                  u"kept as text."
                                : u"The unit \"%0\" of %1 names no unit this program knows: it is kept as text.";
        text += zarn::translate(format)
                    .arg(unit.text)
                    .arg(unit.firstSignal)
                    .arg(zarn::String::number(static_cast<long long>(unit.signals - 1)))
                    .str();
    }
    if (units.size() > shown)
        text += zarn::String(u"\n") + zarn::translate(u"%0 more units are kept as text.")
                                          .arg(zarn::String::number(static_cast<long long>(units.size() - shown)))
                                          .str();
    return text;
}

// Applies the same limit as unknownUnitsText and ends with a count of the warnings left out. An
// empty list gives an empty text, so loadFile shows no notice.
zarn::String ImportDbcDialog::warningsText(const std::vector<zarn::String>& warnings)
{
    zarn::String text;
    const size_t shown = std::min(warnings.size(), kShownWarnings);
    for (size_t i = 0; i < shown; ++i) {
        if (!text.empty())
            text += zarn::String(u"\n");
        text += warnings[i];
    }
    if (warnings.size() > shown)
        text += zarn::String(u"\n") + zarn::translate(u"%0 more in the program's log.")
                                          .arg(zarn::String::number(static_cast<long long>(warnings.size() - shown)))
                                          .str();
    return text;
}

void ImportDbcDialog::runImport()
{
    if (!model_ || !setup_)
        return;
    zarn::String note;
    {
        // Only while the import runs: the note below waits for the user.
        const wxBusyCursor busy;
        // Declared before the import that uses it, so the task is destroyed after the import.
        const UserTask task(importTitle(mode_), this, setup_);
        ImportDbc import(*model_, port_, mode_, task, {});
        import.run();
        note = summaryText(import.renamedSignals(), import.emptyMessages(), import.skippedFdSignals());
        const zarn::String units = unknownUnitsText(import.unknownUnits());
        // The break is added only when the summary already has text, so the note does not begin
        // with an empty line.
        if (!units.empty())
            note += (note.empty() ? zarn::String() : zarn::String(u"\n")) + units;
    }
    if (!note.empty() && notice_)
        notice_(note);
}

// A true result from reportExceptions means the import failed and the user was told, so the window
// stays open. Only otherwise does the base class handle OK.
void ImportDbcDialog::onAffirmative()
{
    if (gw::reportExceptions(this, [this] { runImport(); }))
        return;
    Dialog::onAffirmative();
}

} // namespace can
