#include "can/CanReceiveTab.h"

#include <can/records/CanPortSettings.h>
#include <can/view/CanPortPanel.h>
#include <can/view/ImportDbcDialog.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

#include <wx/listbox.h>
#include <wx/sizer.h>

#include "settings/UserSettings.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/os/Path.h"
#include "zarn/resource/AppObject.h"

namespace vantic::cantab {

namespace gw = zarn::gui::wx;

namespace {

gw::Icon signalIcon()
{
    // Without an application there are no resources to draw from.
    if (zarn::AppObject::instance() == nullptr)
        return {};
    return gw::Icon(zarn::findThemedResource(zarn::String(u"can-signal.png")));
}

// The program's user settings; none in a program that installed none.
settings::UserSettings* userSettings()
{
    return dynamic_cast<settings::UserSettings*>(zarn::appUserSettings());
}

bool askObdiiQuestion(const zarn::String& text, wxWindow* parent)
{
    // Unattended, nothing is removed.
    if (gw::messageBoxSuppressCount() != 0)
        return false;
    return gw::AppMessageBox(text, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent) == wxID_YES;
}

} // namespace

CanReceiveTab::CanReceiveTab(wxWindow* parent) : Panel(parent, wxS("CanReceiveTab"))
{
    portPanel_ = new can::CanPortPanel(this);
    auto* divider = new gw::LabelDivider(this, zarn::translate(u"Receive Signals"));
    signals_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    import_ = new gw::Button(this, wxID_ANY, zarn::translate(u"Import CAN/DBC...").str(), signalIcon());
    replace_ = new gw::Button(this, wxID_ANY, zarn::translate(u"Replace CAN/DBC...").str(), signalIcon());
    zarn::AssignHelpId(gw::helpId("CanReceiveTab/signalsGrid"), signals_);
    zarn::AssignHelpId(gw::helpId("CanReceiveTab/menuImportDBC"), import_);
    zarn::AssignHelpId(gw::helpId("CanReceiveTab/menuReplaceDBC"), replace_);

    const int gap = gw::standardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(import_, 0, wxRIGHT, gap);
    buttons->Add(replace_, 0);
    buttons->AddStretchSpacer();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(portPanel_, 0, wxEXPAND);
    sizer->Add(divider, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    sizer->Add(signals_, 1, wxEXPAND | wxALL, gap);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(sizer);

    chooser_ = [this](gw::FileDialogOptions& options) { return gw::runFileDialog(options, this); };
    question_ = [this](const zarn::String& text) { return askObdiiQuestion(text, this); };

    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    Bind(wxEVT_UPDATE_UI, &CanReceiveTab::onUpdateUi, this);
    portPanel_->portChanged.connect(this, [this](int) { refresh(); });
    import_->clicked().connect(this, [this] { chooseDbcFile(false); });
    replace_->clicked().connect(this, [this] { chooseDbcFile(true); });
}

CanReceiveTab::~CanReceiveTab()
{
    closeImportDialog();
    detach();
}

void CanReceiveTab::detach()
{
    if (listened_)
        listened_->removeListener(this);
    listened_.reset();
}

void CanReceiveTab::setSetupModel(const std::shared_ptr<SetupModel>& setup)
{
    if (setup != setup_.lock())
        closeImportDialog();
    detach();
    setup_ = setup;
    if (setup) {
        listened_ = setup->rootItem();
        if (listened_)
            listened_->addListener(this);
    }
    portPanel_->setSetupModel(setup);
    refresh();
}

void CanReceiveTab::closeImportDialog()
{
    if (dialog_)
        dialog_->Destroy();
    dialog_ = nullptr;
}

std::vector<zarn::String> CanReceiveTab::signalNames() const
{
    std::vector<zarn::String> names;
    const std::shared_ptr<SetupModel> model = setup();
    const int port = portPanel_->portIndex();
    if (!model || port < 0)
        return names;
    for (const zarn::GuardedPtr<Channel>& channel : can::CanPortSettings(*model, port).signals())
        if (channel.isValid())
            names.push_back(channel->name());
    return names;
}

void CanReceiveTab::refresh()
{
    dirty_ = false;
    const std::vector<zarn::String> names = signalNames();
    wxArrayString items;
    for (const zarn::String& name : names)
        items.Add(gw::toWx(name));
    if (items != signals_->GetStrings())
        signals_->Set(items);
    const bool enabled = setup() != nullptr && portPanel_->portIndex() >= 0;
    import_->Enable(enabled);
    replace_->Enable(enabled);
}

void CanReceiveTab::onSetupNodeEvent(const SetupNodeEvent&) { dirty_ = true; }

void CanReceiveTab::onUpdateUi(wxUpdateUIEvent& event)
{
    event.Skip();
    if (dirty_)
        refresh();
}

gw::FileDialogOptions CanReceiveTab::dbcFileDialogOptions()
{
    gw::FileDialogOptions options;
    options.message = zarn::translate(u"Import CAN").str();
    // Both spellings: the file system tells the cases apart.
    const zarn::String patterns(u"*.dbc;*.DBC");
    options.wildcard = zarn::translate(u"Signal Database Files (%0)|%0").arg(patterns).str();
    options.filter = patterns;
    if (settings::UserSettings* settings = userSettings())
        options.directory = settings->dbcFolder();
    options.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    return options;
}

void CanReceiveTab::chooseDbcFile(bool replace)
{
    const std::shared_ptr<SetupModel> model = setup();
    const int port = portPanel_->portIndex();
    if (!model || port < 0)
        return;
    if (can::CanPortSettings(*model, port).isObdiiMode() &&
        !question_(zarn::translate(u"This will remove all OBDII channels from this CAN port.\n\nContinue?").str()))
        return;
    closeImportDialog();
    gw::FileDialogOptions options = dbcFileDialogOptions();
    if (!chooser_(options) || options.path.empty())
        return;
    if (settings::UserSettings* settings = userSettings())
        settings->setDbcFolder(options.directory.empty() ? zarn::parentPath(options.path) : options.directory);
    importDbc(options.path, replace);
}

void CanReceiveTab::importDbc(const zarn::String& path, bool replace)
{
    const std::shared_ptr<SetupModel> model = setup();
    const int port = portPanel_->portIndex();
    if (!model || port < 0)
        return;
    closeImportDialog();
    auto* dialog = new can::ImportDbcDialog(this, port, model,
                                            replace ? can::ImportDbcDialog::ReplaceMode : can::ImportDbcDialog::ImportMode);
    if (gw::reportExceptions(this, [&] { dialog->loadFile(path); })) {
        dialog->Destroy();
        return;
    }
    dialog_ = dialog;
    dialog->Show();
}

} // namespace vantic::cantab
