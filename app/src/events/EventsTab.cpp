#include "events/EventsTab.h"

#include <limits>

#include <wx/sizer.h>

#include <screens/library/ScreenLibraryItem.h>
#include <screens/library/ScreenLibraryModel.h>
#include <screens/library/ScreenLibraryModelRenderer.h>
#include <screens/pages/Screen.h>

#include <setup/document/Setup.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "configure/ConfigureTab.h"
#include "events/AddEffectDialog.h"
#include "events/ScreenLibrarySourceEventsTab.h"
#include "help/HelpIdentifiers.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/SettingsPropertyCheckBox.h"

namespace vantic::events {

namespace gw = zarn::gui::wx;

namespace {

constexpr int kScreenRowHeight = 40;
constexpr int kScreensWidth = 220;
constexpr int kActionsWidth = 200;
constexpr int kEffectsWidth = 300;
constexpr int kMarkerWidth = 16;
// Add, Remove, Up, Down and a header; the tab moves the rows itself.
constexpr int kEffectsEditorOptions = gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton |
                                      gw::GenericModelEditor::kUpButton | gw::GenericModelEditor::kDownButton |
                                      gw::GenericModelEditor::kColumnHeader | gw::GenericModelEditor::kNoMoves;
static_assert(kEffectsEditorOptions == 0x402F);

const zarn::String kMainSplitterKey = u"EventsTab/splitter/main";
const zarn::String kEffectsSplitterKey = u"EventsTab/splitter/effects";
const zarn::String kActionsSplitterKey = u"EventsTab/splitter/actions";
const zarn::String kShowUnusedKey = u"EventsTab/show_unused_screens";

int firstRow(const zarn::ModelSelection& selection)
{
    for (const int row : selection.rows())
        return row;
    return -1;
}

} // namespace

EventsTab::EventsTab(wxWindow* parent) : AppPanel(parent, 0, wxS("EventsTab"))
{
    actionsSplitter_ = new gw::SplitterLayout(this);
    effectsSplitter_ = new gw::SplitterLayout(this);
    mainSplitter_ = new gw::SplitterLayout(this);
    screensGrid_ = new gw::ModelGridAuto(this);
    showUnused_ = new gw::CheckBox(this, zarn::translate(u"Show Unused Screens").str());
    actionsGrid_ = new gw::ModelGridAuto(this);
    wxBoxSizer* effectsSizer = effectsEditor_.createGrid(this, kEffectsEditorOptions);
    gw::GridHeader::create(*screensGrid_);
    gw::GridHeader::create(*actionsGrid_);

    auto* screensColumn = new wxBoxSizer(wxVERTICAL);
    screensColumn->Add(screensGrid_, 1, wxEXPAND);
    screensColumn->Add(showUnused_, 0, wxEXPAND);
    // First starts: each list wide enough for its texts, the rest spare.
    actionsSplitter_->split(screensColumn, actionsGrid_, true);
    actionsSplitter_->setPaneSizes(gw::scaleByDpi(this, kScreensWidth), -1);
    effectsSplitter_->split(actionsSplitter_, effectsSizer, true);
    effectsSplitter_->setPaneSizes(gw::scaleByDpi(this, kScreensWidth + kActionsWidth), -1);
    // The fourth pane is spare room.
    auto* spare = new wxBoxSizer(wxVERTICAL);
    mainSplitter_->split(effectsSplitter_, spare, true);
    mainSplitter_->setPaneSizes(gw::scaleByDpi(this, kScreensWidth + kActionsWidth + kEffectsWidth), -1);
    actionsSplitter_->relayout();
    effectsSplitter_->relayout();
    mainSplitter_->relayout();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(mainSplitter_, 1, wxEXPAND | wxALL, gw::standardSpacing());
    SetSizer(sizer);

    persistedSettings().loadFromApp();

    effectsEditor_.button(gw::GenericModelEditor::Add)->clicked().connect(this, [this] { onAddEffect(); });
    effectsEditor_.button(gw::GenericModelEditor::Remove)->clicked().connect(this, [this] { onRemoveEffects(); });
    effectsEditor_.button(gw::GenericModelEditor::Up)->clicked().connect(this, [this] { onMoveEffects(-1); });
    effectsEditor_.button(gw::GenericModelEditor::Down)->clicked().connect(this, [this] { onMoveEffects(1); });
    showUnused_->clicked.connect(this, [this](bool) { onShowScreensToggled(); });
    showUnused_->changed.connect(this, [this](bool) { onShowScreensToggled(); });

    effectsEditor_.grid()->setSelectionMode(gw::AbstractModelGrid::kSelectExtended);

    auto* tiles = new ScreenLibraryModelRenderer(screensGrid_);
    tiles->showEvents();
    screensGrid_->setCellRenderer(zarn::RCPtr<gw::GridCellRenderer>(tiles));
    screensGrid_->setRowHeightFromFont(false);
    screensGrid_->setRowHeight(float(gw::scaleByDpi(screensGrid_, kScreenRowHeight)));
    screensGrid_->setModel(&screensProxy_);
    screensProxy_.setFilter([this](const zarn::Model*, int row) { return isScreenHidden(row); });
    onShowScreensToggled();

    actionsGrid_->setModel(&actions_);
    auto* marked = new gw::BitmapGridCellRenderer([this](const gw::GridCellRenderInfo& info) -> wxBitmap {
        const zarn::Variant icon = actions_.icon(info.row);
        if (icon.isEmpty() || !info.window)
            return wxBitmap();
        return gw::iconBitmap(gw::Icon(zarn::findThemedResource(icon.toString()).source(), icon.toString()),
                              info.window);
    });
    // Rows with and without the marker keep their texts in line.
    marked->setReservedBitmapWidth(gw::scaleByDpi(actionsGrid_, kMarkerWidth));
    actionsGrid_->setCellRenderer(zarn::RCPtr<gw::GridCellRenderer>(marked));
    // The rows stay when the page's events change; only their icons do.
    actions_.iconsChanged.connect(this, [this] { actionsGrid_->refreshAll(); });
    effectsEditor_.setModel(&selected_);

    screensGrid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { onScreenSelected(); });
    actionsGrid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { onActionSelected(); });
    screensGrid_->activated().connect(this, [this](zarn::ModelIndex index) { onScreenActivated(index); });
    setHelpIds();
}

EventsTab::~EventsTab()
{
    pagesChanged_.disconnect();
    pageChanged_.disconnect();
    persistedSettings().saveToApp();
    // The grids are windows that go after the models: they let go first.
    effectsEditor_.grid()->detachModel();
    actionsGrid_->detachModel();
    screensGrid_->detachModel();
    screensProxy_.setSource(nullptr);
}

void EventsTab::setHelpIds()
{
    const auto& ids = help::registerHelpIdentifiers().eventsTab;
    gw::setHelpId(ids.screens.name, screensGrid_);
    gw::setHelpId(ids.actions.name, actionsGrid_);
    gw::setHelpId(ids.effects.name, effectsEditor_.grid());
}

zarn::SettingsPropertyList EventsTab::persistedSettings()
{
    zarn::SettingsPropertyList list;
    list.add(mainSplitter_->stateSetting(kMainSplitterKey));
    list.add(effectsSplitter_->stateSetting(kEffectsSplitterKey));
    list.add(actionsSplitter_->stateSetting(kActionsSplitterKey));
    list.add(gw::SettingsPropertyCheckBox::create(showUnused_, kShowUnusedKey));
    return list;
}

void EventsTab::setSetup(std::shared_ptr<Setup> setup)
{
    effectsEditor_.grid()->clearSelection();
    actionsGrid_->clearSelection();
    screensGrid_->clearSelection();
    selected_.setPage(-1);
    actions_.setSetup(nullptr);
    effects_.setSetup(nullptr);
    screensProxy_.setSource(nullptr);
    screens_.reset();
    pagesChanged_.disconnect();
    pageChanged_.disconnect();
    AppPanel::setSetup(std::move(setup));
    const std::shared_ptr<Setup>& document = this->setup();
    if (!document)
        return;
    screens_ = std::make_unique<ScreenLibraryModel>(
        std::make_shared<ScreenLibrarySourceEventsTab>(gw::CacheContext::instance(), document));
    screensProxy_.setSource(screens_.get());
    actions_.setSetup(document);
    effects_.setSetup(document);
    if (auto* pages = dynamic_cast<Screen*>(&document->screen())) {
        pagesChanged_ = pages->pagesChanged.connect(this, [this] { effects_.reannounce(); });
        pageChanged_ = pages->pageChanged.connect(this, [this](uint16_t) { effectsEditor_.grid()->refreshAll(); });
    }
    if (screensGrid_->selection().isEmpty())
        screensGrid_->select(zarn::ModelSelection(zarn::ModelIndex(0, std::numeric_limits<int>::max())));
    onScreenSelected();
}

bool EventsTab::isScreenHidden(int row) const
{
    if (!screens_)
        return true;
    if (row == 0)
        return false;
    const std::shared_ptr<ScreenLibraryItem> item = screens_->item(row);
    return !item || item->isDefaultContent();
}

void EventsTab::onScreenSelected()
{
    int pageId = -1;
    const int row = firstRow(screensGrid_->selection());
    if (screens_ && row >= 0) {
        const zarn::ModelIndex source = screensProxy_.mapToSource(zarn::ModelIndex(row, 0));
        if (const std::shared_ptr<ScreenLibraryItem> item = source.isValid() ? screens_->item(source.row()) : nullptr)
            pageId = item->pageNumber();
    }
    selected_.setPage(pageId);
    actions_.setPage(pageId < 0 ? channels::EventActionModel::kNoPage : static_cast<uint16_t>(pageId));
}

void EventsTab::onActionSelected()
{
    selected_.setAction(actions_.action(firstRow(actionsGrid_->selection())));
}

void EventsTab::onScreenActivated(const zarn::ModelIndex& index)
{
    if (!screens_ || !setup())
        return;
    const zarn::ModelIndex source = screensProxy_.mapToSource(zarn::ModelIndex(index.row(), 0));
    // "All Screens" has no page of its own to open.
    if (!source.isValid() || source.row() == 0)
        return;
    const std::shared_ptr<ScreenLibraryItem> item = screens_->item(source.row());
    if (!item)
        return;
    const uint16_t pageId = item->pageNumber();
    pageOpenRequested.emit(pageId);
    if (configure::ConfigureTab* tab = configure::ConfigureTab::instance())
        if (const zarn::RCPtr<SetupItem> page = setup()->screenPageItem(pageId))
            tab->navigateTo(page);
}

void EventsTab::onShowScreensToggled()
{
    // Hiding while the box is clear; setEnabled filters every row again.
    screensProxy_.setEnabled(!showUnused_->GetValue());
    screensProxy_.refilter();
}

void EventsTab::runStep(const char16_t* label, const std::function<void()>& edit)
{
    if (!setup())
        return;
    try {
        SetupUndoStep::run(*setup(), zarn::translate(label).str(), [&](SetupUndoScope&) { edit(); });
    } catch (...) {
        // The step took back what it wrote; the user hears why.
        gw::messageBoxOrQueue(zarn::exceptionText(std::current_exception()), this);
    }
}

void EventsTab::onAddEffect()
{
    if (!setup())
        return;
    std::vector<channels::EventEffect> chosen;
    {
        AddEffectDialog dialog(this, effects_);
        if (dialog.ShowModal() != wxID_OK)
            return;
        chosen = dialog.selectedEffects();
    }
    addEffects(chosen);
}

void EventsTab::addEffects(const std::vector<channels::EventEffect>& effects)
{
    if (effects.empty())
        return;
    runStep(u"Add event effect", [&] {
        for (const channels::EventEffect& effect : effects)
            selected_.addEffect(effect);
    });
}

void EventsTab::onRemoveEffects()
{
    const zarn::ModelSelection selection = effectsEditor_.baseSelection();
    if (selection.isEmpty())
        return;
    runStep(u"Remove event effect", [&] { selected_.removeRows(selection); });
}

void EventsTab::onMoveEffects(int step)
{
    const std::vector<int> rows = effectsEditor_.baseSelection().uniqueRows();
    if (rows.empty())
        return;
    zarn::ModelSelection selection;
    for (const int row : rows)
        selection.add(zarn::ModelIndex(row, 0));
    bool moved = false;
    runStep(u"Re-order event effect", [&] { moved = selected_.moveRows(selection, step); });
    if (!moved)
        return;
    // The moved rows stay selected.
    zarn::ModelSelection shifted;
    for (const int row : rows)
        shifted.add(zarn::ModelIndex(row + step, 0));
    effectsEditor_.grid()->select(std::move(shifted));
}

} // namespace vantic::events
