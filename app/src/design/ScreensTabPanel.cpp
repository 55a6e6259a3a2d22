#include "design/ScreensTabPanel.h"

#include <algorithm>

#include <wx/settings.h>
#include <wx/sizer.h>

#include <opalite5/Identifiers.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugePropertyEditors.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/library/ScreenListPopup.h>
#include <screens/pages/ScreenPage.h>
#include <screens/selection/GaugeSelection.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "configure/TopWindowFreeze.h"
#include "design/CanvasSelection.h"
#include "design/GaugeListPanel.h"
#include "design/GaugeTreePanel.h"
#include "design/LayoutLockedWarning.h"
#include "design/ScreenEditor.h"
#include "design/ScreenPanel.h"
#include "frame/ActionTable.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "screens/gauges/MultiProperties.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"

namespace vantic::design {

namespace gw = zarn::gui::wx;

namespace {

gw::Action* screensTabLockAction()
{
    frame::ActionTable* table = frame::ActionTable::instance();
    return table != nullptr ? table->find("actions/lockLayout") : nullptr;
}

} // namespace

ScreensTabPanel::ScreensTabPanel(wxWindow* parent, gw::Action* lockAction)
    : AppPanel(parent, 0, wxS("ScreensTabPanel")), lockAction_(lockAction != nullptr ? lockAction : screensTabLockAction())
{
    strip_ = new gw::Panel(this, wxS("panel"), wxTAB_TRAVERSAL | wxNO_BORDER);
    strip_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    splitterLeft_ = new gw::SplitterLayout(this);
    splitterMain_ = new gw::SplitterLayout(this);
    editor_ = new ScreenEditor(this);
    editor_->canvas()->setLockAction(lockAction_);
    // The form's rows edit gauges and pages through the editors of their policies.
    registerGaugePropertyEditors();
    propertyForm_ = new gw::PropertyForm(this);
    layoutWarning_ = new LayoutLockedWarning(strip_, lockAction_);
    gaugeList_ = new GaugeListPanel(strip_);
    gaugeTree_ = new GaugeTreePanel(this);
    layoutStrip();

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(strip_, 0, wxEXPAND);
    column->Add(editor_, 1, wxEXPAND);
    // The form's pane is at least as wide as the widest form shown yet.
    formPane_ = new wxBoxSizer(wxVERTICAL);
    formPane_->Add(propertyForm_, 1, wxEXPAND);
    splitterMain_->split(column, formPane_, true);
    splitterLeft_->split(gaugeTree_, splitterMain_, true);
    // Short of room the tree keeps its names and the form its editors; the
    // page, which scrolls, gives way.
    splitterLeft_->keepPaneWhole(0);
    splitterMain_->keepPaneWhole(1);
    splitterLeft_->setPaneSizes(FromDIP(250), -1);
    splitterMain_->setPaneSizes(-1, FromDIP(250));
    splitterMain_->relayout();
    splitterLeft_->relayout();

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(splitterLeft_, 1, wxEXPAND | wxALL, FromDIP(5));
    SetSizer(outer);

    editor_->pageChosen.connect(this, [this](uint16_t id) { showPage(id); });
    editor_->pageButtonClicked.connect(this, [this] { screenSelect(); });
    // The double click that adds the kind leaves nothing to place.
    gaugeList_->kindActivated.connect(this, [this](uint16_t kind) {
        gaugeList_->clearGridSelection();
        addGaugeOfKind(kind);
    });
    // The selected cell is the kind the next click on the page places.
    gaugeList_->cellSelectionChanged.connect(this, [this] { updatePlacingGaugeKind(); });
    ScreenPanel* canvas = editor_->canvas();
    canvas->placementFinished.connect(this, [this] { gaugeList_->clearGridSelection(); });
    canvas->activated.connect(this, [this] { propertyForm_->focusFirstEditor(); });
    canvas->selectionChanged.connect(this, [this](CanvasSelection& selection) { onCanvasSelectionChanged(selection); });
    canvas->pageIdChanged.connect(this, [this](uint16_t id) {
        if (gaugeTree_->pageId() != id)
            gaugeTree_->setPage(id);
    });
    settingsProperties().loadFromApp();
    if (lockAction_ != nullptr)
        lockAction_->triggered().connect(this, [this](bool, gw::ActionEventArgs&) {
            onLayoutLockChanged();
            return false;
        });
    // The form tells its new minimum with a size event of its parent.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        keepFormWidth();
    });
    strip_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        layoutStrip();
    });
    onLayoutLockChanged();
}

ScreensTabPanel::~ScreensTabPanel()
{
    settingsProperties().saveToApp();
    // Not left for idle time: it watches every event through the application.
    delete screenListPopup_.get();
}

zarn::SettingsPropertyList ScreensTabPanel::settingsProperties()
{
    zarn::SettingsPropertyList list;
    list.add(splitterMain_->stateSetting(u"ScreensTabPanel/splitter/main"));
    list.add(splitterLeft_->stateSetting(u"ScreensTabPanel/splitter/left"));
    return list;
}

ScreenPanel* ScreensTabPanel::screenPanel() const
{
    return editor_->canvas();
}

void ScreensTabPanel::onCanvasSelectionChanged(const CanvasSelection& selection)
{
    std::vector<const Gauge*> shown;
    for (const std::shared_ptr<Gauge>& gauge : selection.gauges())
        shown.push_back(gauge.get());
    if (shown == formShownFor_)
        return;
    formShownFor_ = std::move(shown);
    // A gauge of the kind shown before reuses the form's rows, and would
    // keep their scroll position too.
    propertyForm_->Scroll(0, 0);
}

void ScreensTabPanel::keepFormWidth()
{
    // A form wider than its pane takes the room it needs from the editor
    // column once and keeps it for whatever it shows next: narrower rows
    // give nothing back, so the palette and the canvas stay where they are
    // while the user picks gauges of other kinds. The sash's own setting
    // stays the user's.
    const int least = propertyForm_->GetMinSize().x;
    if (least <= keptFormWidth_)
        return;
    keptFormWidth_ = least;
    formPane_->SetMinSize(wxSize(least, -1));
    splitterMain_->relayout();
}

bool ScreensTabPanel::isLocked() const
{
    return lockAction_ != nullptr && lockAction_->isChecked();
}

void ScreensTabPanel::setSetup(std::shared_ptr<Setup> setup)
{
    auto model = std::dynamic_pointer_cast<SetupModel>(setup);
    // The pop-up lists the pages of the document it was made for.
    if (ScreenListPopup* popup = screenListPopup_.get())
        popup->Destroy();
    screenListPopup_ = nullptr;
    AppPanel::setSetup(std::move(setup));
    editor_->setSetup(model);
    gaugeTree_->setSetup(model);
    gaugeTree_->setPage(editor_->canvas()->pageId());
    gaugeList_->setSetup(model);
    layoutStrip();
    MultiProperties* view = editor_->canvas()->propertiesView();
    propertyForm_->setModel(view ? &view->tree() : nullptr);
    onLayoutLockChanged();
}

// --- commands: the canvas does them ---

void ScreensTabPanel::selectAll() { screenPanel()->selectAll(); }

bool ScreensTabPanel::focusInPropertyForm() const
{
    for (wxWindow* at = wxWindow::FindFocus(); at != nullptr; at = at->GetParent())
        if (at == propertyForm_)
            return true;
    return false;
}

void ScreensTabPanel::SetFocus()
{
    screenPanel()->SetFocus();
}

void ScreensTabPanel::selectNone()
{
    if (focusInPropertyForm()) {
        editor_->SetFocus();
        return;
    }
    // The gauge tree answers for itself while it has the focus; elsewhere the canvas deselects.
    screenPanel()->selectNone();
}

void ScreensTabPanel::cut() { screenPanel()->cut(); }
void ScreensTabPanel::copy() { screenPanel()->copy(); }
void ScreensTabPanel::paste() { screenPanel()->paste(); }
bool ScreensTabPanel::deleteSelection() { return screenPanel()->deleteSelection(); }
void ScreensTabPanel::group() { screenPanel()->group(); }
void ScreensTabPanel::ungroup() { screenPanel()->ungroup(); }
void ScreensTabPanel::raise() { screenPanel()->raise(); }
void ScreensTabPanel::lower() { screenPanel()->lower(); }
void ScreensTabPanel::raiseToTop() { screenPanel()->raiseToTop(); }
void ScreensTabPanel::lowerToBottom() { screenPanel()->lowerToBottom(); }
void ScreensTabPanel::selectPrevious() { screenPanel()->selectPrevious(); }
void ScreensTabPanel::selectNext() { screenPanel()->selectNext(); }
void ScreensTabPanel::screenClear() { screenPanel()->screenClear(); }
void ScreensTabPanel::screenDuplicate() { screenPanel()->screenDuplicate(); }
void ScreensTabPanel::screenImport() { screenPanel()->screenImport(); }
void ScreensTabPanel::screenExport() { screenPanel()->screenExport(); }
void ScreensTabPanel::screenEnable() { screenPanel()->screenEnable(); }
bool ScreensTabPanel::canCut() { return screenPanel()->canCut(); }
bool ScreensTabPanel::canCopy() { return screenPanel()->canCopy(); }
bool ScreensTabPanel::canPaste() { return screenPanel()->canPaste(); }
bool ScreensTabPanel::canDelete() { return screenPanel()->canDelete(); }
bool ScreensTabPanel::canSelectAll() { return screenPanel()->canSelectAll(); }
bool ScreensTabPanel::canSelectNone() { return focusInPropertyForm() || screenPanel()->canSelectNone(); }
bool ScreensTabPanel::canGroup() { return screenPanel()->canGroup(); }
bool ScreensTabPanel::canUngroup() { return screenPanel()->canUngroup(); }
bool ScreensTabPanel::canRaise() { return screenPanel()->canRaise(); }
bool ScreensTabPanel::canLower() { return screenPanel()->canLower(); }
bool ScreensTabPanel::canRaiseToTop() { return screenPanel()->canRaiseToTop(); }
bool ScreensTabPanel::canLowerToBottom() { return screenPanel()->canLowerToBottom(); }
bool ScreensTabPanel::canSelectPreviousNext() { return screenPanel()->canSelectPreviousNext(); }
bool ScreensTabPanel::canScreenDuplicate() { return screenPanel()->canScreenDuplicate(); }
bool ScreensTabPanel::canScreenImport() { return screenPanel()->canScreenImport(); }
bool ScreensTabPanel::canScreenExport() { return screenPanel()->canScreenExport(); }
bool ScreensTabPanel::canScreenEnable() { return screenPanel()->canScreenEnable(); }

bool ScreensTabPanel::navigateTo(const zarn::RCPtr<SetupItem>& item)
{
    if (!item || !item->isValid())
        return false;
    auto pageNumberOf = [](const SetupItem& pageItem) {
        uint16_t id = 0;
        if (pageItem.valueSize(VID_IDNUM) != sizeof id || !pageItem.getValue(VID_IDNUM, &id, sizeof id))
            return uint16_t{0};
        return id;
    };
    if (item->tid() == TID_GAUGE) {
        const zarn::RCPtr<SetupItem> holder = item->parentItem();
        const uint16_t id = holder ? pageNumberOf(*holder) : 0;
        if (id == 0)
            return false;
        showPage(id);
        return screenPanel()->showGauge(item);
    }
    if (item->tid() == TID_SCREEN_PAGES) {
        const uint16_t id = pageNumberOf(*item);
        if (id == 0)
            return false;
        showPage(id);
        screenPanel()->selectNone();
        return true;
    }
    return false;
}

void ScreensTabPanel::showPage(uint16_t pageId)
{
    editor_->canvas()->setPageId(pageId);
    gaugeTree_->setPage(pageId);
}

ScreenListPopup& ScreensTabPanel::ensureScreenListPopup()
{
    if (!screenListPopup_ || screenListPopup_->isClosing()) {
        auto* popup = new ScreenListPopup(this, setup());
        popup->pageChosen.connect(this, [this](int page) { showPage(uint16_t(page)); });
        screenListPopup_ = popup;
    }
    return *screenListPopup_;
}

void ScreensTabPanel::screenSelect()
{
    ScreenListPopup& popup = ensureScreenListPopup();
    popup.Show(true);
    popup.selectPage(editor_->canvas()->pageId());
}

void ScreensTabPanel::addGaugeOfKind(uint16_t kind)
{
    if (isLocked() || GaugeFactory::findRow(kind) == nullptr)
        return;
    editor_->canvas()->addGaugeOfKind(kind);
}

void ScreensTabPanel::updatePlacingGaugeKind()
{
    placingKind_ = gaugeList_->IsShown() ? gaugeList_->currentTypeCode() : 0;
    editor_->canvas()->armPlacement(placingKind_);
}

void ScreensTabPanel::onLayoutLockChanged()
{
    const bool unlocked = !isLocked();
    if (gaugeList_->IsShown() == unlocked && layoutWarning_->isLocked() == !unlocked)
        return;
    configure::TopWindowFreeze freeze;
    layoutWarning_->setLocked(!unlocked);
    gaugeList_->Show(unlocked);
    layoutStrip();
    Layout();
    updatePlacingGaugeKind();
}

void ScreensTabPanel::layoutStrip()
{
    const wxSize bar = layoutWarning_->GetBestSize();
    const int width = strip_->GetClientSize().x;
    const int paletteWidth = std::max(0, width - bar.x);
    const int height = gaugeList_->IsShown() ? std::max(bar.y, gaugeList_->layoutForWidth(paletteWidth)) : bar.y;
    layoutWarning_->SetSize(0, 0, bar.x, bar.y);
    gaugeList_->SetSize(bar.x - 1, 0, paletteWidth + 1, height);
    if (strip_->GetMinSize().y != height) {
        strip_->SetMinSize(wxSize(32, height));
        Layout();
        // The column sits in a splitter pane, which the panel's layout leaves alone,
        // and this often runs inside the column's own layout: lay it out once that
        // is over, or the editor keeps the place the strip's first, narrow height left.
        CallAfter([this] {
            if (wxSizer* column = strip_->GetContainingSizer())
                column->Layout();
        });
    }
}

} // namespace vantic::design
