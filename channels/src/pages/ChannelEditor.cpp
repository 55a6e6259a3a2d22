#include <channels/pages/ChannelEditor.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pages/ChannelConversionType.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

#include <wx/sizer.h>

#include "zarn/base/ScopedFlag.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/UpdateGuards.h"
#include "zarn/gui/wx/tabs/PageContainer.h"

#include <utility>

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

std::map<ChannelSensorType, ChannelEditor::PageFactory>& pageFactories()
{
    static std::map<ChannelSensorType, ChannelEditor::PageFactory> factories;
    return factories;
}

} // namespace

void ChannelEditor::setPageFactory(ChannelSensorType type, PageFactory factory)
{
    if (factory)
        pageFactories()[type] = std::move(factory);
    else
        pageFactories().erase(type);
}

ChannelEditor::ChannelEditor(wxWindow* parent, int mode) : Panel(parent), mode_(mode)
{
    const int spacing = gw::standardSpacing();
    emptyLabel_ = new gw::Label(this, zarn::translate(u"No channel selected").str(), wxALIGN_CENTRE_HORIZONTAL);
    nameLabel_ = new gw::Label(this, zarn::String());
    nameLabel_->SetFont(nameLabel_->GetFont().Bold().Larger());
    typeLabel_ = new gw::Label(this, zarn::String());
    pageArea_ = new gw::PageContainer(this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(emptyLabel_, 0, wxEXPAND | wxALL, 4 * spacing);
    sizer->Add(nameLabel_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->Add(typeLabel_, 0, wxEXPAND | wxALL, spacing);
    sizer->Add(pageArea_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);
    updateAll();
}

ChannelEditor::~ChannelEditor()
{
    detach();
    if (Channel* edited = channel_.get())
        edited->removed.disconnectReceiver(this);
}

void ChannelEditor::setChannelModel(zarn::RefCountedGuardedPtr<ChannelFilterModel> model)
{
    detach();
    model_ = std::move(model);
    const ChannelFilterModel* live = model_.get();
    if (UnifiedChannelModel* source = live ? live->source() : nullptr) {
        listened_ = source;
        source->setup().addUpdateListener(this);
    }
    // The selection spoke of the previous model's rows.
    if (channel_ && !(live && live->contains(channel_))) {
        selection_ = zarn::ModelSelection();
        editChannel({});
        return;
    }
    updateAll();
}

void ChannelEditor::setSelection(const zarn::ModelSelection& selection)
{
    selection_ = selection;
    zarn::GuardedPtr<Channel> next;
    const ChannelFilterModel* model = model_.get();
    if (const std::vector<int> rows = selection_.uniqueRows(); model && rows.size() == 1) {
        next = model->item(rows.front());
        if (!next)
            selection_ = zarn::ModelSelection();
    }
    editChannel(next);
}

void ChannelEditor::editChannel(const zarn::GuardedPtr<Channel>& channel)
{
    if (Channel* previous = channel_.get())
        previous->removed.disconnectReceiver(this);
    channel_ = channel;
    if (Channel* edited = channel_.get())
        edited->removed.connect(this, &ChannelEditor::onChannelRemoved);
    updateAll();
}

void ChannelEditor::onChannelRemoved(Channel& channel)
{
    if (channel_.get() != &channel)
        return;
    selection_ = zarn::ModelSelection();
    channel.removed.disconnectReceiver(this);
    channel_.reset();
    updateAll();
}

void ChannelEditor::setSetup(std::shared_ptr<Setup> setup)
{
    setup_ = std::move(setup);
    updateAll();
}

void ChannelEditor::updateAll()
{
    if (updating_)
        return;
    // A page's conversion ends a batch, which comes back here.
    const zarn::ScopedFlag updating(updating_);
    const gw::ThawGuard frozen(this);
    Channel* edited = channel_.get();
    emptyLabel_->Show(!edited);
    nameLabel_->Show(edited != nullptr);
    typeLabel_->Show(edited != nullptr);
    pageArea_->Show(edited != nullptr);
    ChannelEditorPage* page = nullptr;
    if (edited) {
        const ChannelSensorType type = channelConversionType(*edited);
        nameLabel_->SetLabel(gw::toWx(edited->name()));
        typeLabel_->SetLabel(gw::toWx(channelSensorTypeName(type)));
        page = pageFor(type);
    }
    showPage(page);
    Layout();
}

void ChannelEditor::showPage(ChannelEditorPage* page)
{
    if (shownPage_ && shownPage_ != page)
        shownPage_->setChannel({});
    shownPage_ = page;
    pageArea_->setCurrentPage(page);
    inputFilterFlags_ = page ? page->inputFilterFlags() : 0;
    // The page may convert the channel; it refreshes from the notifications.
    if (page)
        page->setChannel(channel_);
}

ChannelEditorPage* ChannelEditor::pageFor(ChannelSensorType type)
{
    if (const auto made = pages_.find(type); made != pages_.end())
        return made->second;
    const auto factory = pageFactories().find(type);
    if (factory == pageFactories().end())
        return nullptr;
    ChannelEditorPage* page = factory->second(pageArea_);
    if (!page)
        return nullptr;
    pageArea_->addPage(page);
    pages_.emplace(type, page);
    return page;
}

bool ChannelEditor::pasteSensor()
{
    return false;
}

bool ChannelEditor::Show(bool show)
{
    const bool changed = Panel::Show(show);
    if (!show)
        updateAll();
    return changed;
}

bool ChannelEditor::showsEmptyState() const
{
    return emptyLabel_->IsShown() && !channel_;
}

void ChannelEditor::updateEnded()
{
    updateAll();
}

void ChannelEditor::detach()
{
    if (UnifiedChannelModel* source = listened_.get())
        source->setup().removeUpdateListener(this);
    listened_.reset();
    for (const auto& [type, page] : pages_)
        page->setChannel({});
    shownPage_ = nullptr;
    pageArea_->setCurrentPage(nullptr);
    inputFilterFlags_ = 0;
}

} // namespace channels
