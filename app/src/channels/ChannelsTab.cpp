#include "channels/ChannelsTab.h"

#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"

#include <channels/lists/ChannelListPanel.h>
#include <channels/pages/ChannelEditor.h>

#include <setup/document/Setup.h>

#include <wx/sizer.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/settings/SettingsProperty.h"

namespace vantic::channeltab {

namespace gw = zarn::gui::wx;

namespace {

// The list's width on a first start, before the user moved the sash.
constexpr int kListWidth = 250;

} // namespace

ChannelsTab::ChannelsTab(wxWindow* parent) : AppPanel(parent, 0, wxS("ChannelsTab"))
{
    splitter_ = new gw::Splitter(this);
    list_ = new channels::ChannelListPanel(splitter_, 0);
    // Beside a docked tool window the pane can be narrower than the editor's
    // rows: it scrolls to them rather than cutting them off.
    editorScroller_ = new wxScrolledWindow(splitter_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                           wxHSCROLL | wxVSCROLL);
    editorScroller_->SetScrollRate(1, 1);
    editor_ = new channels::ChannelEditor(editorScroller_, 0);
    auto* scrolled = new wxBoxSizer(wxVERTICAL);
    scrolled->Add(editor_, 1, wxEXPAND);
    editorScroller_->SetSizer(scrolled);
    splitter_->setPanes(list_, editorScroller_, 1);
    splitter_->setSizes(gw::scaleByDpi(this, kListWidth), -1);
    splitter_->Layout();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(splitter_, 1, wxEXPAND | wxALL, gw::standardSpacing());
    SetSizer(sizer);

    // With no saved state the first-start layout stays.
    settings().loadFromApp();

    list_->modelChanged.connect(editor_, [this](zarn::GuardedPtr<channels::ChannelFilterModel> model) {
        editor_->setChannelModel(zarn::RefCountedGuardedPtr<channels::ChannelFilterModel>(model.get()));
    });
    list_->selectionChanged.connect(editor_, &channels::ChannelEditor::setSelection);
    // "Show in CAN tab": the CAN page shows the signal behind the channel.
    list_->showInCanTabRequested.connect(this, [](const zarn::RCPtr<SetupItem>& item) {
        configure::ConfigureTab* configure = configure::ConfigureTab::instance();
        if (configure != nullptr && configure->isItemVisible(configure::kCanItem))
            configure->showInCanTab(item);
    });
    // The editor's units button opens the program's unit preferences.
    editor_->unitPreferencesRequested.connect(this, [] {
        if (::AppMainFrame* frame = ::theMainFrame())
            frame->showUnitPreferences();
    });
}

ChannelsTab::~ChannelsTab()
{
    settings().saveToApp();
}

void ChannelsTab::setSetup(std::shared_ptr<Setup> setup)
{
    AppPanel::setSetup(setup);
    list_->setSetup(setup);
    editor_->setSetup(std::move(setup));
}

zarn::SettingsPropertyList ChannelsTab::settings()
{
    zarn::SettingsPropertyList list;
    list.add(splitter_->stateSetting(kSplitterKey));
    return list;
}

bool ChannelsTab::navigateTo(const zarn::RCPtr<SetupItem>& item)
{
    return item && list_->selectItem(item);
}

void ChannelsTab::copy()
{
    editor_->copySensor();
}

void ChannelsTab::paste()
{
    editor_->pasteSensor();
}

bool ChannelsTab::canCopy()
{
    return editor_->channel().get() != nullptr;
}

bool ChannelsTab::canPaste()
{
    return editor_->canPasteSensor();
}

bool ChannelsTab::Show(bool show)
{
    editor_->Show(show);
    return AppPanel::Show(show);
}

} // namespace vantic::channeltab
