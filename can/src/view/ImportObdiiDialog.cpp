/*
 * Shows a tree of OBDII items and imports from it into one port. setModel gives the tree a model
 * that the window owns. The OK button runs execImport, which checks for a port conflict, asks
 * before existing channels are removed and then imports. A conflict, a refusal or a reported
 * exception keeps the window open.
 */
#include <can/view/ImportObdiiDialog.h>

#include <can/import/ImportObdii.h>
#include <can/import/UserTask.h>
#include <can/view/CanIdDialog.h>
#include <can/view/ImportTreeWindow.h>

#include <setup/document/SetupModel.h>

#include <wx/utils.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/grid/TreeGridAuto.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/values/CanIdEdit.h"


namespace can {

namespace gw = zarn::gui::wx;

namespace {

using ImportObdiiIconModel = ImportTreeIconModel<ImportObdiiModel, ImportObdiiModelTraits>;

bool askYesNo(const zarn::String& text, wxWindow* parent)
{
    // Unattended, nothing is removed.
    if (gw::messageBoxSuppressCount() != 0)
        return false;
    return gw::AppMessageBox(text, wxYES_NO | wxICON_QUESTION, parent) == wxID_YES;
}

} // namespace

// Makes models of the kind that setModel recognises as having icons.
ImportObdiiModel::Factory ImportObdiiDialog::modelFactory()
{
    return [] { return std::make_unique<ImportObdiiIconModel>(); };
}

gw::Icon ImportObdiiDialog::kindIcon(int kind)
{
    return importTreeIcon(ImportObdiiModelTraits::iconName(kind));
}

// The returned function keeps the plain parent pointer, so it must not be called once that window
// is gone.
ImportObdiiModel::ErrorReporter ImportObdiiDialog::errorReporter(wxWindow* parent)
{
    return [parent](const zarn::String& text) { gw::messageBoxOrQueue(text, parent); };
}

// Ports count from zero in the code and from one in the title: port 0 is shown as Port 1.
ImportObdiiDialog::ImportObdiiDialog(wxWindow* parent, int port, std::shared_ptr<SetupModel> setup)
    : Dialog(parent, zarn::translate(u"Import OBDII on Port %0").arg(port + 1).str(),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("ImportObdiiDialog")),
      port_(port), setup_(std::move(setup))
{
    tree_ = new gw::TreeGridAuto(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    ok_ = gw::createOkButton(this);
    cancel_ = gw::createCancelButton(this);
    // The tips come from the program's help table.
    zarn::AssignHelpId(gw::helpId("ImportObdiiDialog/tree"), tree_);
    zarn::AssignHelpId(gw::helpId("ImportObdiiDialog/ok"), ok_);
    zarn::AssignHelpId(gw::helpId("ImportObdiiDialog/cancel"), cancel_);

    layOutImportTreeWindow(*this, tree_, ok_, cancel_);
    settings_.add(gw::GeometrySetting(zarn::String(u"ImportObdiiDialog/geometry"), this));
    settings_.loadFromApp();

    // Modeless: closing ends it for good.
    setDestroyOnClose(true);
    question_ = [this](const zarn::String& text) { return askYesNo(text, this); };
    canIdQuestion_ = [this](const zarn::String& name, uint32_t& canId) {
        return getCanIdFromUser(this, name, canId);
    };
}

// Detaching must happen here, because the tree outlives the members: child windows are deleted by
// the base class.
ImportObdiiDialog::~ImportObdiiDialog()
{
    settings_.saveToApp();
    detachModel();
}

void ImportObdiiDialog::detachModel()
{
    tree_->setCellRenderer(static_cast<gw::IGridCellRenderer*>(nullptr));
    tree_->setModel(nullptr);
    renderer_ = {};
}

// Detaching comes first because assigning model_ deletes the old model, to which the tree would
// still point. A null model leaves the tree empty, and OK then finishes without importing.
void ImportObdiiDialog::setModel(std::unique_ptr<ImportObdiiModel> model)
{
    detachModel();
    model_ = std::move(model);
    if (!model_)
        return;
    // A model made elsewhere than modelFactory shows without icons.
    if (auto* icons = dynamic_cast<ImportObdiiIconModel*>(model_.get()))
        renderer_ = icons->createRenderer<ImportObdiiIconModel>();
    else
        renderer_ = model_->createRenderer<ImportObdiiModel>();
    tree_->setCellRenderer(renderer_);
    tree_->setModel(model_.get());
}

bool ImportObdiiDialog::checkObdiiPortConflict(int port, const SetupModel& setup, wxWindow* parent)
{
    const zarn::String text = ImportObdii::obdiiPortConflict(port, setup);
    if (text.empty())
        return false;
    gw::messageBoxOrQueue(text, parent);
    return true;
}

// canId is written only from the accepted handler, so otherwise the caller's value stays as it
// was. The handler's references hold because the dialog is modal and ends with this function.
bool ImportObdiiDialog::getCanIdFromUser(wxWindow* parent, const zarn::String& name, uint32_t& canId)
{
    CanIdDialog dialog(parent, zarn::translate(u"Enter CAN ID for %0").arg(name).str());
    dialog.accepted().connect([&dialog, &canId] { canId = dialog.idEdit()->getValue(); });
    return dialog.ShowModal() == wxID_OK;
}

// True lets the window close, also when there is no model or setup to work with; false keeps it
// open. The conflict is checked before the question, so nobody is asked to give up channels for an
// import that cannot go ahead.
bool ImportObdiiDialog::execImport()
{
    if (!model_ || !setup_)
        return true;
    if (checkObdiiPortConflict(port_, *setup_, this))
        return false;
    // If question_ is not set the answer counts as no, so existing channels are kept.
    if (ImportObdii::portHasChannels(port_, *setup_) &&
        !(question_ && question_(ImportObdii::removeChannelsQuestion(port_))))
        return false;
    const wxBusyCursor busy;
    const UserTask task(zarn::translate(u"Import OBDII").str(), this, setup_);
    ImportObdii import(*model_, port_, task, {});
    import.setCanIdHandler([this](const zarn::String& name, uint32_t& canId) {
        return canIdQuestion_ && canIdQuestion_(name, canId);
    });
    import.run();
    return true;
}

// The lambda passes its result out through done, which stays false if an exception cuts execImport
// short.
void ImportObdiiDialog::onAffirmative()
{
    bool done = false;
    if (gw::reportExceptions(this, [this, &done] { done = execImport(); }) || !done)
        return;
    Dialog::onAffirmative();
}

} // namespace can
