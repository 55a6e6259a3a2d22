#include "files/PreferencesDialog.h"

#include <wx/app.h>
#include <wx/image.h>

#include <algorithm>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "settings/UserSettings.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/SettingsChangedEvent.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/WindowTree.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/properties/PropertyGridPanel.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/model/ModelEditorHost.h"
#include "zarn/settings/Settings.h"

namespace vantic::files {
namespace {

namespace gw = zarn::gui::wx;
using zarn::String;

constexpr char kPreferencesDialogName[] = "PreferencesDialog";

gw::Icon preferencesIcon(const char16_t* name) { return gw::Icon(zarn::findThemedResource(String(name)).source()); }

// Holds the store's own broadcasts back, so that a restore reaches the
// windows once. The program's broadcast is the deferred window event.
class PreferencesBroadcastHold {
public:
    PreferencesBroadcastHold() { zarn::Settings::setChangeBroadcast({}); }
    ~PreferencesBroadcastHold() { gw::SettingsChangedEvent::installAsSettingsBroadcast(); }
    PreferencesBroadcastHold(const PreferencesBroadcastHold&) = delete;
    PreferencesBroadcastHold& operator=(const PreferencesBroadcastHold&) = delete;
};

} // namespace

void broadcastSettingsChanged()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!top)
        return;
    gw::SettingsChangedEvent event;
    gw::broadcast(top, event);
}

PreferencesDialog::PreferencesDialog(wxWindow* parent, const String& title)
    : gw::Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, kPreferencesDialogName)
{
    takeRevertPoint();

    pageList_ = new wxListView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxLC_ICON | wxLC_SINGLE_SEL | wxBORDER_NONE, wxDefaultValidator, "listCtrl");
    pageList_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    pageList_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    pages_ = new gw::PageContainer(this);
    auto* ok = new gw::Button(this, wxID_OK, zarn::translate(u"&Ok").str(), preferencesIcon(u"tick.png"));
    auto* cancel = new gw::Button(this, wxID_CANCEL, zarn::translate(u"&Cancel").str(), preferencesIcon(u"cross.png"));
    applyButton_ = new gw::Button(this, wxID_APPLY, zarn::translate(u"&Apply").str(), gw::Icon());
    gw::Icon pageIcon = preferencesIcon(u"cog.48x48.png");
    // Drawn icons scale, so the plain one serves where no large one was drawn.
    if (pageIcon.isEmpty())
        pageIcon = preferencesIcon(u"cog.png");
    iconSources_.push_back(pageIcon);

    generalPage_ = new gw::SimplePropertyPanel(pages_, wxTAB_TRAVERSAL | wxBORDER_THEME);

    // The page icons are drawn as vectors: ask for the large size the list shows.
    const wxSize iconSize = FromDIP(wxSize(48, 48));
    imageList_ = std::make_unique<wxImageList>(iconSize.x, iconSize.y, true, 1);
    for (const gw::Icon& icon : iconSources_) {
        wxImage picture = icon.bitmapBundle().GetBitmap(iconSize).ConvertToImage();
        // A missing picture keeps its place, so that page images stay in step.
        if (!picture.IsOk()) {
            picture.Create(iconSize);
            picture.InitAlpha();
            std::fill_n(picture.GetAlpha(), size_t(iconSize.x) * size_t(iconSize.y), 0);
        }
        if (picture.GetSize() != iconSize)
            picture.Rescale(iconSize.x, iconSize.y, wxIMAGE_QUALITY_HIGH);
        imageList_->Add(wxBitmap(picture));
    }
    pageList_->SetImageList(imageList_.get(), wxIMAGE_LIST_NORMAL);

    addPage(zarn::translate(u"General").str(), generalPage_);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(pageList_, 0, wxEXPAND);
    body->Add(pages_, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    const int border = FromDIP(5);
    buttons->Add(ok, 0, wxALL, border);
    buttons->Add(cancel, 0, wxALL, border);
    buttons->Add(applyButton_, 0, wxALL, border);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(body, 1, wxEXPAND);
    outer->Add(buttons, 0, wxEXPAND);
    SetSizer(outer);

    SetSize(FromDIP(wxSize(640, 640)));
    Centre(wxBOTH);

    settings::UserSettings::instance().defineProperties(generalPage_->model());
    generalPage_->refresh();
    selectPage(0);

    Bind(gw::EVT_SETTINGS_CHANGED, &PreferencesDialog::onSettingsChanged, this);
    pageList_->Bind(wxEVT_LIST_ITEM_SELECTED, &PreferencesDialog::onPageChosen, this);
    applyButton_->Bind(wxEVT_BUTTON, &PreferencesDialog::onApplyButton, this);
    // An edit takes effect in the settings at once; it is what Apply and Cancel act on.
    generalPage_->model().propertyChangedSignal.connect(this, [this](zarn::Property*) {
        generalPage_->grid().Refresh();
        applyButton_->Enable();
    });
    applyButton_->Disable();
}

PreferencesDialog::~PreferencesDialog()
{
    revertPoint_.reset();
    if (pageList_)
        pageList_->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
}

void PreferencesDialog::addPage(const String& title, wxPanel* page)
{
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE | wxLIST_MASK_DATA);
    item.SetId(pageList_->GetItemCount());
    item.SetText(gw::toWx(title));
    item.SetImage(0);
    item.SetData(page);
    pageList_->InsertItem(item);
    pages_->addPage(page);
}

void PreferencesDialog::selectPage(int index)
{
    // -1 would select every item and hide the page: keep what is shown.
    if (index < 0 || index >= pageList_->GetItemCount())
        return;
    pageList_->Select(index);
    pages_->setCurrentPageIndex(index);
}

void PreferencesDialog::showPage(wxWindow* page)
{
    if (page != nullptr)
        selectPage(pages_->indexOfPage(page));
}

bool PreferencesDialog::Show(bool show)
{
    if (show && !IsShown()) {
        takeRevertPoint();
        applyButton_->Disable();
    }
    return gw::Dialog::Show(show);
}

void PreferencesDialog::takeRevertPoint()
{
    try {
        revertPoint_ = settings::UserSettings::instance().createMemento();
    } catch (const std::exception& error) {
        zarn::logging::error("PreferencesDialog: no revert point: ", error.what());
        revertPoint_.reset();
    }
}

void PreferencesDialog::closeGridEditor() { generalPage_->grid().closeEditor(zarn::CloseEditorAction::Cancel); }

void PreferencesDialog::apply()
{
    // Preferences such as the tooltip times live outside the store, so an edit
    // need not mark it modified: pending edits are saved too.
    const bool pending = applyButton_->IsEnabled();
    broadcastSettingsChanged();
    closeGridEditor();
    settings::UserSettings& userSettings = settings::UserSettings::instance();
    if (pending || userSettings.isModified()) {
        try {
            userSettings.save();
        } catch (const std::exception& error) {
            zarn::logging::error("PreferencesDialog: the settings could not be saved: ", error.what());
        }
    }
    takeRevertPoint();
    applyButton_->Disable();
}

void PreferencesDialog::onApplyButton(wxCommandEvent&) { apply(); }

void PreferencesDialog::onAffirmative()
{
    apply();
    gw::Dialog::onAffirmative();
}

void PreferencesDialog::onEscape()
{
    // Nothing changed since the revert point: nothing to give back or announce.
    if (applyButton_->IsEnabled() && revertPoint_) {
        {
            PreferencesBroadcastHold hold;
            settings::UserSettings::instance().restoreMemento(*revertPoint_);
        }
        broadcastSettingsChanged();
        applyButton_->Disable();
    }
    closeGridEditor();
    gw::Dialog::onEscape();
}

void PreferencesDialog::onSettingsChanged(gw::SettingsChangedEvent& event)
{
    generalPage_->refresh();
    applyButton_->Enable();
    event.Skip();
}

void PreferencesDialog::onPageChosen(wxListEvent&)
{
    const long selected = pageList_->GetFirstSelected();
    if (selected >= 0)
        pages_->setCurrentPageIndex(int(selected));
}

PreferencesDialog* showPreferencesDialog(wxWindow* parent)
{
    auto* dialog = dynamic_cast<PreferencesDialog*>(wxWindow::FindWindowByName(kPreferencesDialogName, parent));
    if (!dialog || dialog->GetParent() != parent)
        dialog = new PreferencesDialog(parent, zarn::translate(u"Preferences").str());
    dialog->Show();
    dialog->Raise();
    return dialog;
}

} // namespace vantic::files
