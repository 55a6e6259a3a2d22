/*
 * Lets the user upload a setup to a device, with one option that also stores the original setup in
 * the display. The dialog leaves the work to its options page: createTask on the page selects the
 * device, turns the check box into task options and hands them to the controller. The tick is
 * loaded from the application settings when the page is built and saved when it is destroyed.
 */
#include "devices/gui/UploadSetupDialog.h"

#include <wx/sizer.h>

#include "devices/controller/DriverController.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/SettingsPropertyCheckBox.h"

namespace Display {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

constexpr const char16_t* kUploadOriginalKey = u"UploadSetupOptions/upload_original_setup";

// The help file's texts win; without them (tests, a missing entry) the
// window keeps the dialog's own.
void uploadSetupHelp(const char* name, const String& tip, wxWindow* window)
{
    zarn::HelpIdData& record = gw::helpId(name);
    if (record.tip.empty())
        record.tip = tip;
    zarn::AssignHelpId(record, window);
}

DeviceTaskDialogTexts uploadSetupTexts()
{
    return uploadDialogTexts("UploadSetup", u"Upload Setup", "UploadSetupDialog", u"upload-go.png");
}

} // namespace

UploadSetupOptionsPage::UploadSetupOptionsPage(wxWindow* parent, DriverController& controller)
    : DeviceTaskOptionsPage(parent, controller, uploadSetupTexts().headingHelpId)
{
    const int spacing = gw::standardSpacing();
    auto* divider = new gw::LabelDivider(this, zarn::translate(u"Upload Options").str());
    uploadOriginal_ = new gw::CheckBox(this, zarn::translate(u"Upload original setup").str());
    optionsSizer()->Add(divider, 0, wxEXPAND | wxBOTTOM, spacing);
    optionsSizer()->Add(uploadOriginal_, 0, wxEXPAND);
    uploadSetupHelp("UploadSetup/uploadOriginal",
                    zarn::translate(u"Stores the original setup in the display for later downloading.  "
                                    u"Increases the upload time.")
                        .str(),
                    uploadOriginal_);
    // Unticked when the setting is missing.
    settings_.add(gw::SettingsPropertyCheckBox::create(uploadOriginal_, kUploadOriginalKey));
    // Loading comes after add, because it fills only the properties already registered.
    settings_.loadFromApp();
}

// Runs however the dialog was closed, so a changed tick is kept even if no upload was started. The
// check box still exists here, as wxWidgets deletes child windows later, in the base class
// destructor.
UploadSetupOptionsPage::~UploadSetupOptionsPage()
{
    settings_.saveToApp();
}

// Only the tick comes from the user. The firmware check is always requested, while accepting an
// update or erasing the log is never agreed to in advance.
UploadSetupTaskOptions UploadSetupOptionsPage::uploadOptions() const
{
    UploadSetupTaskOptions options;
    options.enableSetupDownload = uploadOriginal_->GetValue();
    options.checkFirmwareUpdate = true;
    options.acceptFirmwareUpdate = false;
    options.acceptEraseLog = false;
    return options;
}

// Null when no device gets selected; no upload is started then.
std::shared_ptr<UploadSetupTask> UploadSetupOptionsPage::createTask()
{
    if (!selectDevice())
        return nullptr;
    return controller().runUploadSetupTask(uploadOptions());
}

UploadSetupDialog::UploadSetupDialog(wxWindow* parent, DriverController& controller)
    : DeviceTaskDialog(parent, controller, uploadSetupTexts())
{
    // Kept in page_ as well as given to build, because createTask needs the page's own type. Its
    // parent window owns it.
    page_ = new UploadSetupOptionsPage(pages(), controller);
    build(page_);
}

std::shared_ptr<Task> UploadSetupDialog::createTask()
{
    return page_->createTask();
}

} // namespace Display
