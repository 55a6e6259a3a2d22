/*
 * Lets the user pick one or several channels from a filtered list in a resizable dialog. Rows pass
 * from the filter model through a picker model that can add a none row, then a sort proxy, then a
 * proxy that can hide one excluded channel; the grid shows the last of these. Selections are read
 * back as picker model rows, so sorting and hiding do not affect which channel a row means.
 * Activating a row or adding a channel ends in onAffirmative, which saves geometry and sort order
 * for the next dialog's constructor to restore.
 */
#include <channels/pickers/ChannelSelectionDialog.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/settings/ISettings.h"
#include "zarn/settings/Settings.h"

#include <algorithm>
#include <exception>

namespace channels {

namespace {

// Both keys are read by restoreSettings and written by saveSettings; renaming one orphans the
// values users have already stored.
const char16_t* const kSelectionGeometryKey = u"ChannelSelectionDialog/geometry";
const char16_t* const kSelectionSortKey = u"ChannelSelectionDialog/sort";

// Holds the one runner that all dialogs share. The static is created on the first call, so it can
// be set at any point of start-up, and it stays empty until setAddChannelRunner fills it.
ChannelSelectionDialog::AddChannelRunner& addChannelRunner()
{
    static ChannelSelectionDialog::AddChannelRunner runner;
    return runner;
}

} // namespace

void installNoneRowColour()
{
    // The static's initialiser runs once, however many dialogs are built. It hands over a function
    // rather than a colour, so the system grey is looked up when that function is called.
    static const bool installed = [] {
        ChannelPickerModel::setNoneColour(
            [] { return zarn::gui::wx::toVariant(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)); });
        return true;
    }();
    (void)installed;
}

// Affects dialogs that are already open too, because addChannel reads the runner at the moment of
// the click. With an empty runner, Add cancels the dialog.
void ChannelSelectionDialog::setAddChannelRunner(AddChannelRunner runner)
{
    addChannelRunner() = std::move(runner);
}

ChannelSelectionDialog::ChannelSelectionDialog(wxWindow* parent,
                                               const zarn::RefCountedGuardedPtr<ChannelFilterModel>& model,
                                               int options)
    : Dialog(parent, zarn::translate(u"Channel Selection").str(), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
             wxS("ChannelSelectionDialog")),
      model_(model), pickerModel_((options & kShowNone) != 0), options_(options)
{
    installNoneRowColour();
    pickerModel_.setSource(model_.get());
    sortProxy_.setSorter(pickerModel_.sortPolicy());
    sortProxy_.setSource(&pickerModel_);
    // True marks a row to hide. The row counts in the sort proxy's order, so it is mapped to its
    // base row before the picker model is asked. The null test keeps a row without a channel from
    // matching an empty excluded_.
    hideProxy_.setFilter([this](const zarn::Model* source, int row) {
        const zarn::ModelIndex base = source->mapToBase(source->index(row, 0, zarn::ModelIndex::invalid()));
        const zarn::GuardedPtr<Channel> channel = pickerModel_.channelAt(base.row());
        return channel.get() != nullptr && channel.get() == excluded_.get();
    });
    hideProxy_.setEnabled(false);
    hideProxy_.setSource(&sortProxy_);

    grid_ = new zarn::gui::wx::ModelGridAuto(this, wxVSCROLL | wxBORDER_THEME);
    grid_->SetMinSize(zarn::gui::wx::scaleSizeByDpi(this, wxSize(240, 240)));
    grid_->setModel(&hideProxy_);
    grid_->setSelectionMode(zarn::gui::wx::AbstractModelGrid::kSelectExtended);
    find_.attach(grid_);
    if (zarn::gui::wx::GridHeader* columns = zarn::gui::wx::GridHeader::create(*grid_))
        header_ = columns->connectSort(sortProxy_);
    if (header_)
        header_->setSortIndicator(0, zarn::ModelSortMode::Ascending);

    // add_ exists only for models that allow adding, hence the tests of it further down.
    if (isAddAllowed())
        add_ = new zarn::gui::wx::Button(
            this, wxID_ANY, zarn::translate(u"&Add...").str(),
            zarn::gui::wx::Icon(zarn::findThemedResource(zarn::String(u"plus.png")).source()));
    ok_ = zarn::gui::wx::createOkButton(this);
    cancel_ = zarn::gui::wx::createCancelButton(this);
    // Nothing is selected yet; onSelection enables OK once a row is.
    ok_->Enable(false);

    const int s = zarn::gui::wx::standardSpacing();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->AddSpacer(s);
    top->Add(grid_, 1, wxEXPAND | wxLEFT | wxRIGHT, s);
    top->AddSpacer(s);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddSpacer(s);
    if (add_)
        buttons->Add(add_, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer();
    buttons->AddSpacer(s);
    buttons->Add(ok_, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddSpacer(s);
    buttons->Add(cancel_, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddSpacer(s);
    top->Add(buttons, 0, wxEXPAND);
    top->AddSpacer(s);
    SetSizer(top);
    // The toolkit's buttons may need more width than the system's did.
    const wxSize initial = zarn::gui::wx::scaleSizeByDpi(this, wxSize(300, 420));
    const wxSize best = GetBestSize();
    // Each dimension takes the larger value: at normal scaling, a best size of 340 by 200 gives
    // 340 by 420.
    SetSize(wxSize(std::max(initial.x, best.x), std::max(initial.y, best.y)));
    Layout();

    grid_->selectionChanged().connect(this, &ChannelSelectionDialog::onSelection);
    grid_->activated().connect(this, &ChannelSelectionDialog::onActivated);
    if (add_)
        add_->clicked().connect(this, &ChannelSelectionDialog::addChannel);

    // Comes before restoreSettings, so that stored geometry is applied on top of this default
    // position.
    if (wxWindow* topWindow = wxTheApp ? wxTheApp->GetTopWindow() : nullptr; topWindow && topWindow != this)
        centreOn(topWindow->GetScreenRect().GetPosition() + topWindow->GetSize() / 2);
    // Replaces the extended selection mode set above with the one the options ask for.
    setSeveral((options & kSeveral) != 0);
    restoreSettings();
}

ChannelSelectionDialog::~ChannelSelectionDialog() = default;

bool ChannelSelectionDialog::Show(bool show)
{
    const bool changed = Dialog::Show(show);
    if (show) {
        grid_->viewport()->SetFocus();
        // Opened by a click, it is the window the user works in now; without
        // a window manager nothing else would give it the keyboard.
        Raise();
    }
    return changed;
}

// Settings are written before the base class ends the dialog, while its geometry can still be
// read.
void ChannelSelectionDialog::onAffirmative()
{
    saveSettings();
    Dialog::onAffirmative();
}

// Cancelling drops the choice but still keeps the window geometry and sort order.
void ChannelSelectionDialog::onEscape()
{
    saveSettings();
    Dialog::onEscape();
}

// An empty pointer switches the filter off and brings the hidden row back. excluded_ must be set
// before refilter, since the filter compares against it.
void ChannelSelectionDialog::setExcluded(const zarn::GuardedPtr<Channel>& channel)
{
    excluded_ = channel;
    hideProxy_.setEnabled(excluded_.get() != nullptr);
    hideProxy_.refilter();
    hideProxy_.notifyReset();
}

// Calls onSelection itself, so that OK is right even if the grid reports no change. A channel the
// model does not list clears the selection and disables OK.
void ChannelSelectionDialog::selectChannel(const zarn::GuardedPtr<Channel>& channel)
{
    ChannelFilterModel* model = model_.get();
    const zarn::ModelIndex found = model ? model->indexOf(channel) : zarn::ModelIndex::invalid();
    if (!found.isValid()) {
        grid_->clearSelection();
        onSelection();
        return;
    }
    // The none row shifts the channels down by one: filter row 4 is picker row 5 when it is shown,
    // and 4 otherwise.
    const zarn::ModelIndex row(found.row() + (pickerModel_.showsNone() ? 1 : 0), 0);
    grid_->setBaseSelection(zarn::ModelSelection(row));
    grid_->ensureBaseIndexVisible(row);
    onSelection();
}

// Returns picker model rows, each once, in the order the grid reports them; several selected cells
// of one row count as one. The none row is included.
std::vector<int> ChannelSelectionDialog::selectedRows() const
{
    std::vector<int> rows;
    for (const zarn::ModelIndex& index : grid_->selectionIn(&pickerModel_))
        if (index.row() >= 0 && std::find(rows.begin(), rows.end(), index.row()) == rows.end())
            rows.push_back(index.row());
    return rows;
}

zarn::GuardedPtr<Channel> ChannelSelectionDialog::getChannel() const
{
    const std::vector<int> rows = selectedRows();
    return rows.empty() ? zarn::GuardedPtr<Channel>() : pickerModel_.channelAt(rows.front());
}

// Skips the none row, so choosing only that row gives an empty list, just as no selection does.
std::vector<zarn::GuardedPtr<Channel>> ChannelSelectionDialog::getChannels() const
{
    std::vector<zarn::GuardedPtr<Channel>> channels;
    for (const int row : selectedRows())
        if (!pickerModel_.isNoneRow(row))
            channels.push_back(pickerModel_.channelAt(row));
    return channels;
}

void ChannelSelectionDialog::setSeveral(bool several)
{
    options_ = several ? (options_ | kSeveral) : (options_ & ~kSeveral);
    grid_->setSelectionMode(several ? zarn::gui::wx::AbstractModelGrid::kSelectExtended
                                    : zarn::gui::wx::AbstractModelGrid::kSelectSingle);
}

// Compares the whole flag value, not single bits: 0x1000 allows adding, but 0x1001 does not. A
// model that is gone allows nothing.
bool ChannelSelectionDialog::isAddAllowed() const
{
    const ChannelFilterModel* model = model_.get();
    return model && (model->filterFlags() == 0x1000 || model->filterFlags() == 0x21000);
}

void ChannelSelectionDialog::addChannel()
{
    if (!isAddAllowed())
        return;
    // A setup closed under the dialog leaves nothing to add to: the choice
    // is cancelled rather than the handler failing.
    ChannelFilterModel* model = model_.get();
    UnifiedChannelModel* unified = model ? model->source() : nullptr;
    std::shared_ptr<Setup> setup = unified ? unified->setup().weak_from_this().lock() : nullptr;
    zarn::GuardedPtr<Channel> created;
    // The runner is outside code that may let this dialog be destroyed while it runs, so no member
    // is touched afterwards until self has been tested.
    const zarn::GuardedPtr<ChannelSelectionDialog> self(this);
    if (setup && addChannelRunner())
        created = addChannelRunner()(this, setup, kLogicChannelKind);
    if (!self)
        return;
    if (!created.get()) {
        onEscape();
        return;
    }
    added_ = true;
    selectChannel(created);
    onAffirmative();
}

// Centres on the point, then pushes the dialog back into that display's client area. A point on no
// display leaves it where it is. Example: centred on x 960, a width of 2000 starts at -40; with
// the area spanning 0 to 1919, the right edge gives -81 and the left edge then 0.
void ChannelSelectionDialog::centreOn(const wxPoint& point)
{
    const int display = wxDisplay::GetFromPoint(point);
    if (display == wxNOT_FOUND)
        return;
    const wxRect area = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
    const wxSize size = GetSize();
    wxPoint at(point.x - size.x / 2, point.y - size.y / 2);
    // Right and bottom first, so that a dialog larger than the area keeps
    // its left and top edges on screen.
    at.x = std::min(at.x, area.GetRight() - size.x);
    at.y = std::min(at.y, area.GetBottom() - size.y);
    at.x = std::max(at.x, area.GetLeft());
    at.y = std::max(at.y, area.GetTop());
    Move(at);
}

// Without settings, or with a stored sort that is no number, the list is sorted ascending.
void ChannelSelectionDialog::restoreSettings()
{
    zarn::ISettings* settings = zarn::appUserSettings();
    int sort = 1;
    if (settings) {
        zarn::gui::wx::applyGeometry(this, settings->value(kSelectionGeometryKey, zarn::Variant(zarn::String())).toString());
        bool ok = false;
        const int stored = settings->value(kSelectionSortKey, zarn::Variant(int32_t{1})).toInt(&ok);
        if (ok)
            sort = stored;
    }
    // saveSettings stores the sort mode's integer value, so these numbers must agree with
    // ModelSortMode. A value other than 1 or 2, such as 7, means unsorted.
    const zarn::ModelSortMode mode = sort == 1   ? zarn::ModelSortMode::Ascending
                                     : sort == 2 ? zarn::ModelSortMode::Descending
                                                 : zarn::ModelSortMode::None;
    sortProxy_.setSort(0, mode);
    sortProxy_.notifyReset();
    if (header_)
        header_->setSortIndicator(0, mode);
}

void ChannelSelectionDialog::saveSettings()
{
    zarn::ISettings* settings = zarn::appUserSettings();
    if (!settings)
        return;
    settings->setValue(kSelectionGeometryKey, zarn::Variant(zarn::gui::wx::geometryToString(this)));
    settings->setValue(kSelectionSortKey, zarn::Variant(static_cast<int32_t>(sortProxy_.sortMode())));
    if (auto* store = dynamic_cast<zarn::Settings*>(settings)) {
        try {
            store->flush();
        } catch (const std::exception& error) {
            // The dialog closes either way; the next save tries again.
            zarn::logging::warning("ChannelSelectionDialog: settings not saved: ", error.what());
        }
    }
}

// Counts the none row as a choice, so OK is enabled for it as well.
void ChannelSelectionDialog::onSelection()
{
    ok_->Enable(!selectedRows().empty());
}

void ChannelSelectionDialog::onActivated(const zarn::ModelIndex& index)
{
    if (!index.isValid())
        return;
    // The index is in the grid's own order, unlike the base row in selectChannel. Selecting it
    // first makes the activated row the result, whatever was highlighted before.
    grid_->select(zarn::ModelSelection(zarn::ModelIndex(index.row(), 0)));
    onSelection();
    onAffirmative();
}

} // namespace channels
