/*
 * Lets the user pick a trigger's buttons and channels for one or several pages. The constructor
 * builds the controls, loads the shown pages into cache_ and displays what they agree on; a page
 * change stores the controls and loads the next pages. Edits stay in the cache until the
 * applyTriggerSelection overload at the end passes it on to be written to the setup. The loading_
 * flag keeps the filling of the controls from counting as an edit. The selector can go before the
 * dialog does, so later methods test selectorGuard_ before they use selector_.
 */
#include <channels/events/TriggerSelectorDialog.h>

#include <channels/events/TriggerSelectorUI.h>
#include <channels/events/UserEvents.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelSelectionDialog.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/gui/wx/values/ItemSelectorStrip.h"
#include "zarn/settings/ISettings.h"
#include "zarn/settings/Settings.h"

#include <algorithm>
#include <exception>

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

const char16_t* const kMultiGeometryKey = u"TriggerSelectorDialog/multiScreen/geometry";
const char16_t* const kSplitterKey = u"TriggerSelectorDialog/multiScreen/splitter";
const char16_t* const kShowUnusedKey = u"TriggerSelectorDialog/multiScreen/showUnused";
const char16_t* const kSingleGeometryKey = u"TriggerSelectorDialog/singleScreen/geometry";

// Built on first use, so a maker can be installed even from another file's static initialisation.
// It starts empty, and build tests it before calling.
TriggerScreensListMaker& maker()
{
    static TriggerScreensListMaker installed;
    return installed;
}

void bindHelp(const char* name, wxWindow* window)
{
    zarn::AssignHelpId(gw::helpId(name), window);
}

// lock() on the weak pointer gives null for a model that no shared_ptr owns, where
// shared_from_this would throw.
std::shared_ptr<Setup> sharedSetup(SetupModel* setup)
{
    return setup ? std::shared_ptr<Setup>(setup->weak_from_this().lock()) : nullptr;
}

} // namespace

TriggerScreensList::~TriggerScreensList() = default;

std::vector<uint8_t> TriggerButtonSelectorUI::selectedActions() const
{
    std::vector<uint8_t> actions;
    if (!strip)
        return actions;
    for (const gw::ItemSelectorStrip::Item* item : strip->selectedItems())
        actions.push_back(static_cast<uint8_t>(item->value.toInt()));
    return actions;
}

// The channel list's editor: Add chooses channels, the rest edit the list.
class TriggerSelectorDialog::ChannelEditor : public gw::GenericModelEditor {
public:
    explicit ChannelEditor(TriggerSelectorDialog& dialog) : dialog_(dialog) {}

protected:
    // Skips the base class: addTriggerChannels appends the picks and marks the edit itself, and
    // only if something new came in.
    void onAdd() override { dialog_.chooseTriggerChannels(); }
    void onRemove() override
    {
        GenericModelEditor::onRemove();
        dialog_.onEdited();
    }
    void onUp() override
    {
        GenericModelEditor::onUp();
        dialog_.onEdited();
    }
    void onDown() override
    {
        GenericModelEditor::onDown();
        dialog_.onEdited();
    }

private:
    TriggerSelectorDialog& dialog_;
};

void TriggerSelectorDialog::setScreensListMaker(TriggerScreensListMaker installed)
{
    maker() = std::move(installed);
}

const TriggerScreensListMaker& TriggerSelectorDialog::screensListMaker()
{
    return maker();
}

// selector_ and selectorGuard_ name the same object: the guard tells whether the plain pointer may
// still be used. editor_ takes a reference to the dialog and so must not outlive it.
TriggerSelectorDialog::TriggerSelectorDialog(wxWindow* parent, TriggerSelectorUI& selector)
    : Dialog(parent, zarn::translate(u"Select Trigger").str(),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      selector_(&selector), selectorGuard_(&selector), editor_(std::make_unique<ChannelEditor>(*this))
{
    build(sharedSetup(selector.ownerSetup()));
}

void TriggerSelectorDialog::build(const std::shared_ptr<Setup>& setup)
{
    SetupModel* model = selector_->ownerSetup();
    if (!model)
        throw zarn::EBadGuardedPtr();
    const int s = gw::standardSpacing();
    // Without per-screen triggers or an installed maker, screens_ stays null and the dialog works
    // on page 0 alone.
    if (model->hasPerScreenTimerTriggers() && maker())
        screens_ = maker()(setup);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* buttonsDivider = new gw::LabelDivider(this, zarn::translate(u"Button Triggers").str());
    bindHelp("TriggerSelectorDialog/buttonsDivider", buttonsDivider);
    right->Add(buttonsDivider, 0, wxEXPAND | wxALL, s);
    auto* grid = new wxFlexGridSizer(2, s, s);
    grid->AddGrowableCol(1, 1);
    const UserEvents events(model);
    const DisplayTypeInfo& display = model->displayTypeInfo();
    for (const uint8_t key : display.triggerButtons) {
        TriggerButtonSelectorUI row;
        row.key = key;
        row.label = new gw::Label(this, events.buttonName(key));
        row.strip = new gw::ItemSelectorStrip(this);
        for (const uint8_t action : display.eventPressKinds) {
            const zarn::String name = actionName(action);
            // The press kind travels as the item's value, so loadTrigger and selectedActions go by
            // value and don't depend on the position in the strip.
            row.strip->addItem(gw::ItemSelectorStrip::Item(name, zarn::String(), zarn::Variant(int{action})));
        }
        bindHelp("TriggerButtonSelectorUI/label", row.label);
        bindHelp("TriggerButtonSelectorUI/triggerTypeStrip", row.strip);
        row.strip->changed.connect(this, &TriggerSelectorDialog::onEdited);
        grid->Add(row.label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.strip, 1, wxEXPAND);
        rows_.push_back(row);
    }
    right->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, s);

    auto* channelsDivider = new gw::LabelDivider(this, zarn::translate(u"Trigger Channels").str());
    bindHelp("TriggerSelectorDialog/channelsDivider", channelsDivider);
    right->Add(channelsDivider, 0, wxEXPAND | wxALL, s);
    wxBoxSizer* list = editor_->createGrid(this, gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton |
                                                     gw::GenericModelEditor::kUpButton |
                                                     gw::GenericModelEditor::kDownButton |
                                                     gw::GenericModelEditor::kRemovesRows);
    editor_->setModel(&channels_);
    right->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, s);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, gw::toWx(zarn::translate(u"OK").str())), 0, wxRIGHT, s);
    buttons->Add(new wxButton(this, wxID_CANCEL, gw::toWx(zarn::translate(u"Cancel").str())), 0);
    right->Add(buttons, 0, wxEXPAND | wxALL, s);

    auto* top = new wxBoxSizer(wxVERTICAL);
    if (screens_) {
        auto* left = new wxBoxSizer(wxVERTICAL);
        auto* screensDivider = new gw::LabelDivider(this, zarn::translate(u"Screen(s)").str());
        left->Add(screensDivider, 0, wxEXPAND | wxALL, s);
        left->Add(screens_->create(this), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, s);
        left->AddSpacer(FromDIP(7));
        splitter_ = new gw::SplitterLayout(this);
        splitter_->split(left, right, true);
        splitter_->setPaneSizes(FromDIP(320), -1);
        top->Add(splitter_, 1, wxEXPAND);
        SetSizer(top);
        SetSize(FromDIP(wxSize(640, 480)));
        screens_->selectionChanged.connect(this, &TriggerSelectorDialog::onPageSelection);
    } else {
        top->Add(right, 1, wxEXPAND);
        SetSizerAndFit(top);
    }
    Layout();
    CentreOnParent();
    // loadTrigger reads shownPages_, so it is set first. Stored geometry comes last, over the
    // default size and the centring above.
    shownPages_ = selectedPages();
    loadTrigger(*selector_);
    restoreSettings();
}

TriggerSelectorDialog::~TriggerSelectorDialog()
{
    saveSettings();
    // The grids go before the lists they show.
    DestroyChildren();
}

// Never empty: with no list, or nothing selected in it, page 0 is used.
std::vector<uint16_t> TriggerSelectorDialog::selectedPages() const
{
    std::vector<uint16_t> pages = screens_ ? screens_->selectedPages() : std::vector<uint16_t>();
    if (pages.empty())
        pages.push_back(0);
    return pages;
}

void TriggerSelectorDialog::loadTrigger(TriggerSelectorUI& selector)
{
    const Trigger trigger = selector.trigger();
    if (!trigger)
        throw zarn::EBadGuardedPtr();
    // A page already in the cache isn't read again, so edits made to it survive a visit to other
    // pages. With 0 and 1 cached, a switch to 1 and 2 reads only page 2.
    for (const uint16_t pageId : shownPages_)
        if (!cache_.contains(pageId))
            cache_[pageId] = loadTriggerPage(trigger, pageId);

    const std::optional<TriggerEntries> agreed = agreedEntries(cache_, shownPages_);
    wxWindowUpdateLocker freeze(this);
    // Any changed signal raised while the controls are cleared and filled reaches onEdited, which
    // ignores it as long as loading_ is set.
    loading_ = true;
    clearControls();
    if (agreed) {
        for (const EventAction& entry : *agreed) {
            if (entry.isChannelAction()) {
                const zarn::GuardedPtr<Channel> channel =
                    trigger.setup->findChannelAs(entry.channelName, kTriggerChannelMask);
                if (channel)
                    channels_.append(channel);
            } else if (TriggerButtonSelectorUI* row = rowForKey(entry.buttonCode)) {
                for (int i = 0; i < row->strip->itemCount(); ++i)
                    if (row->strip->itemAt(i)->value.toInt() == entry.pressKind)
                        row->strip->setSelected(i, true);
            }
        }
    }
    for (const TriggerButtonSelectorUI& row : rows_)
        row.strip->Refresh();
    loading_ = false;
    // No agreement leaves the controls empty, and mixed_ records that this emptiness isn't a
    // setting.
    mixed_ = !agreed;
    edited_ = false;
}

// Reads the button rows in their order, then the channel list in its own. Listed channels that no
// longer exist are left out. With the selector gone the result is empty, so an empty list alone
// doesn't prove that nothing was chosen.
TriggerEntries TriggerSelectorDialog::collectEntries() const
{
    TriggerEntries entries;
    SetupModel* setup = selector_ && selectorGuard_ ? selector_->ownerSetup() : nullptr;
    if (!setup)
        return entries;
    for (const TriggerButtonSelectorUI& row : rows_)
        for (const uint8_t action : row.selectedActions())
            entries.push_back(triggerButtonEntry(*setup, row.key, action));
    for (const zarn::GuardedPtr<Channel>& listed : channels_.rows())
        if (Channel* channel = listed.get())
            entries.push_back(triggerChannelEntry(channel->name()));
    return entries;
}

// Each page given gets the same full list in place of its old one: after an edit to pages 2 and 5
// both hold the controls' entries, whatever they held before. A single page can't differ from
// itself, so the mixed case needs two or more.
void TriggerSelectorDialog::storeEdits(const std::vector<uint16_t>& pages)
{
    // Pages that differ were shown empty: untouched, they keep their own settings.
    if (showsMixedPages() && pages.size() > 1)
        return;
    const TriggerEntries entries = collectEntries();
    for (const uint16_t pageId : pages)
        cache_[pageId] = entries;
}

void TriggerSelectorDialog::clearControls()
{
    for (TriggerButtonSelectorUI& row : rows_)
        row.strip->clearSelection();
    channels_.clear();
}

// Points into rows_, so the result holds only while rows_ doesn't change; null if no row has the
// key.
TriggerButtonSelectorUI* TriggerSelectorDialog::rowForKey(uint8_t key)
{
    const auto found = std::find_if(rows_.begin(), rows_.end(), [key](const auto& row) { return row.key == key; });
    return found != rows_.end() ? &*found : nullptr;
}

// Channels are compared by identity, not name. An appended pick is seen by the next round's check,
// so with B listed and A picked twice, A is added once. onEdited runs at most once, after the
// loop.
void TriggerSelectorDialog::addTriggerChannels(const std::vector<zarn::GuardedPtr<Channel>>& picked)
{
    wxWindowUpdateLocker freeze(this);
    bool added = false;
    for (const zarn::GuardedPtr<Channel>& channel : picked) {
        if (!channel)
            continue;
        const auto& rows = channels_.rows();
        const bool listed =
            std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.get() == channel.get(); });
        if (!listed) {
            channels_.append(channel);
            added = true;
        }
    }
    if (added)
        onEdited();
}

void TriggerSelectorDialog::chooseTriggerChannels()
{
    SetupModel* setup = selector_ && selectorGuard_ ? selector_->ownerSetup() : nullptr;
    auto* unified = setup ? dynamic_cast<UnifiedChannelModel*>(&setup->channelModel()) : nullptr;
    if (!unified)
        return;
    // The mask is the one loadTrigger looks channels up with, so the chooser and the reloaded list
    // work with the same kinds of channel.
    ChannelSelectionDialog chooser(this, unified->getFilterModel(kTriggerChannelMask), ChannelSelectionDialog::kSeveral);
    if (chooser.ShowModal() == wxID_OK)
        addTriggerChannels(chooser.getChannels());
}

void TriggerSelectorDialog::onPageSelection()
{
    if (!selectorGuard_)
        return;
    // The controls still belong to the old pages here. Going from page 1 to page 3, the edits must
    // be stored under 1 before shownPages_ changes, or they would land on 3.
    storeEdits(shownPages_);
    shownPages_ = selectedPages();
    // This runs from the list's selection signal, so a failed load is logged instead of thrown
    // through the code that raised it.
    try {
        loadTrigger(*selector_);
    } catch (const std::exception& error) {
        zarn::logging::warning("TriggerSelectorDialog: ", error.what());
    }
}

void TriggerSelectorDialog::onEdited()
{
    if (!loading_)
        edited_ = true;
}

void TriggerSelectorDialog::restoreSettings()
{
    zarn::ISettings* settings = zarn::appUserSettings();
    if (!settings)
        return;
    const auto text = [&](const char16_t* key) { return settings->value(key, zarn::Variant(zarn::String())).toString(); };
    if (screens_) {
        gw::applyGeometry(this, text(kMultiGeometryKey));
        if (splitter_)
            splitter_->setState(text(kSplitterKey));
        bool ok = false;
        const int shown = settings->value(kShowUnusedKey, zarn::Variant(int{0})).toInt(&ok);
        if (ok)
            screens_->setShowUnused(shown != 0);
    } else {
        gw::applyGeometry(this, text(kSingleGeometryKey));
    }
}

void TriggerSelectorDialog::saveSettings()
{
    zarn::ISettings* settings = zarn::appUserSettings();
    if (!settings)
        return;
    if (screens_) {
        settings->setValue(kMultiGeometryKey, zarn::Variant(gw::geometryToString(this)));
        if (splitter_)
            settings->setValue(kSplitterKey, zarn::Variant(splitter_->state()));
        settings->setValue(kShowUnusedKey, zarn::Variant(int{screens_->showUnused() ? 1 : 0}));
    } else {
        settings->setValue(kSingleGeometryKey, zarn::Variant(gw::geometryToString(this)));
    }
    if (auto* store = dynamic_cast<zarn::Settings*>(settings)) {
        // saveSettings runs in the destructor, where an escaping exception would end the program,
        // so a failed flush is only logged.
        try {
            store->flush();
        } catch (const std::exception& error) {
            zarn::logging::warning("TriggerSelectorDialog: settings not saved: ", error.what());
        }
    }
}

// Writes the pages in the cache, whether edited or only looked at; pages that were never shown are
// not in it and keep their events.
void applyTriggerSelection(TriggerSelectorDialog& dialog, TriggerSelectorUI& selector)
{
    const Trigger trigger = selector.trigger();
    if (!trigger)
        throw zarn::EBadGuardedPtr();
    // A page change is what otherwise fills the cache with edits, so the latest ones are still in
    // the controls and must be stored first.
    dialog.storeEdits(dialog.shownPages());
    Channel* owner = selector.owner().get();
    applyTriggerSelection(trigger, owner ? owner->name() : zarn::String(), dialog.pageCache());
}

} // namespace channels
