/*
 * Shows the screens of a source as a grid of tiles with optional sorting, filtering, progress and
 * an explanatory note for an empty list. Rows flow from model_ through hide_, which filters,
 * sort_, which orders, and reflow_, which spreads the list over several columns, to the grid. Row
 * numbers therefore differ at each stage and must be mapped before an item is looked up. The
 * selection is remembered as items rather than cells, so it can be put back after a model reset.
 * Header controls may be absent, so code that uses them tests for null first.
 */
#include <screens/library/ScreenLibraryPanel.h>
#include <screens/library/ScreenLibrarySourceDir.h>

#include <algorithm>

#include <wx/event.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/wrapsizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"

namespace gw = zarn::gui::wx;
using zarn::ScreenLibrarySortMode;

namespace {

constexpr int kGridMargin = 5 + 2;
constexpr int kRowHeight = 160;
// Tiles keep the width of a 19:15 cell.
constexpr double kTileAspect = 1.2666666666666666;

// The extension is whatever follows the last dot, compared without regard to case, so
// "Main.ZVSSCREEN" passes. A path without a dot does not.
bool isSingleScreenFile(const zarn::String& path)
{
    const size_t dot = path.rfind(u'.');
    if (dot == zarn::String::npos)
        return false;
    return gw::toWx(path.substr(dot + 1)).CmpNoCase(wxS("zvsscreen")) == 0;
}

int compareNoCase(const zarn::String& a, const zarn::String& b)
{
    return gw::toWx(a).CmpNoCase(gw::toWx(b));
}

using ItemLess = bool (*)(const ScreenLibraryItem& a, const ScreenLibraryItem& b);

// Breaks ties between pages with the same date or the same file, so that the pages of one file
// stay in page order.
bool byPage(const ScreenLibraryItem& a, const ScreenLibraryItem& b)
{
    return a.pageNumber() < b.pageNumber();
}

// The item order of a sort mode; null for none.
ItemLess itemOrder(ScreenLibrarySortMode mode)
{
    switch (mode) {
    case ScreenLibrarySortMode::NameAsc:
        return [](const ScreenLibraryItem& a, const ScreenLibraryItem& b) {
            return compareNoCase(a.name(), b.name()) < 0;
        };
    case ScreenLibrarySortMode::NameDesc:
        return [](const ScreenLibraryItem& a, const ScreenLibraryItem& b) {
            return compareNoCase(a.name(), b.name()) > 0;
        };
    case ScreenLibrarySortMode::DateAsc:
        return [](const ScreenLibraryItem& a, const ScreenLibraryItem& b) {
            return a.modifiedTime() != b.modifiedTime() ? a.modifiedTime() < b.modifiedTime() : byPage(a, b);
        };
    case ScreenLibrarySortMode::DateDesc:
        return [](const ScreenLibraryItem& a, const ScreenLibraryItem& b) {
            return a.modifiedTime() != b.modifiedTime() ? a.modifiedTime() > b.modifiedTime() : byPage(a, b);
        };
    case ScreenLibrarySortMode::FileNameAsc:
        return [](const ScreenLibraryItem& a, const ScreenLibraryItem& b) {
            const zarn::String pa = a.filePath();
            const zarn::String pb = b.filePath();
            return pa != pb ? compareNoCase(pa, pb) < 0 : byPage(a, b);
        };
    case ScreenLibrarySortMode::FileNameDesc:
        return [](const ScreenLibraryItem& a, const ScreenLibraryItem& b) {
            const zarn::String pa = a.filePath();
            const zarn::String pb = b.filePath();
            return pa != pb ? compareNoCase(pa, pb) > 0 : byPage(a, b);
        };
    default:
        return nullptr;
    }
}

} // namespace

// Example at 100% scaling for a width of 1200: 1193 is available, a row is 160 high and a tile 202
// wide, so a column needs at least 202 * 5 / 2 = 505. That gives 1200 / 505 = 2 columns of 596
// each.
ScreenLibraryPanel::GridLayout ScreenLibraryPanel::gridLayout(int clientWidth, const wxWindow* window)
{
    GridLayout layout;
    const int available = clientWidth - gw::scaleByDpi(window, kGridMargin);
    layout.rowHeight = gw::scaleByDpi(window, kRowHeight);
    const int tileWidth = int(layout.rowHeight * kTileAspect);
    // A narrow window lowers the row instead of cutting the tile: 143 available pixels give a
    // height of 112. The minimum column width still comes from the unshrunk tile, and there is at
    // least one column.
    if (tileWidth > available)
        layout.rowHeight = int(available / kTileAspect);
    layout.minColumnWidth = tileWidth * 5 / 2;
    layout.columns = std::max(1, clientWidth / std::max(1, layout.minColumnWidth));
    layout.columnWidth = available / layout.columns;
    return layout;
}

// Builds the controls, then the model chain, then the connections. The two hide flags mean
// different things by mode: with a header they add a check box the user can change, without one
// they switch the filter on for good.
ScreenLibraryPanel::ScreenLibraryPanel(wxWindow* parent, int flags)
    : Panel(parent, wxS("ScreenLibraryPanel"), wxTAB_TRAVERSAL | wxNO_BORDER)
{
    const bool fileMode = (flags & kFileMode) != 0;
    // The filter function is not set yet. The proxy stays off until onFilterChanged at the end of
    // the constructor decides whether any option needs it.
    hide_.setEnabled(false);

    wxPanel* header = nullptr;
    if ((flags & kNoHeader) == 0) {
        header = new wxPanel(this, wxID_ANY);
        buildHeader(header, flags);
    } else {
        forceHideDuplicates_ = (flags & kHideDuplicates) != 0;
        forceHideDefaultPages_ = (flags & kHideDefaultPages) != 0;
    }

    grid_ = new gw::ModelGrid(this, wxVSCROLL | wxHSCROLL);
    if (sortSelector_ != nullptr) {
        sortSelector_->append(zarn::translate(u"None").str(), ScreenLibrarySortMode::None);
        sortSelector_->append(zarn::translate(u"Screen Name (A-Z)").str(), ScreenLibrarySortMode::NameAsc);
        sortSelector_->append(zarn::translate(u"Screen Name (Z-A)").str(), ScreenLibrarySortMode::NameDesc);
        if (fileMode) {
            sortSelector_->append(zarn::translate(u"Modified Date (Most Recent)").str(),
                                  ScreenLibrarySortMode::DateDesc);
            sortSelector_->append(zarn::translate(u"Modified Date (Least Recent)").str(),
                                  ScreenLibrarySortMode::DateAsc);
            sortSelector_->append(zarn::translate(u"File Name (A-Z)").str(), ScreenLibrarySortMode::FileNameAsc);
            sortSelector_->append(zarn::translate(u"File Name (Z-A)").str(),
                                  ScreenLibrarySortMode::FileNameDesc);
        }
        // Set before valueChanged is connected below, so this first value does not run the sort
        // handler.
        sortSelector_->setValue(ScreenLibrarySortMode::None);
    }

    // The order of this chain matters to other code: the sort policy receives rows of hide_ and
    // maps them to model_, and grid cells are mapped back from reflow_.
    hide_.setSource(&model_);
    sort_.setSource(&hide_);
    reflow_.setSource(&sort_);
    grid_->setModel(&reflow_);

    renderer_ = new ScreenLibraryModelRenderer(this);
    renderer_->showFileInfo(fileMode);
    grid_->setCellRenderer(zarn::RCPtr<gw::GridCellRenderer>(renderer_.get()));
    grid_->setColumnHeader(static_cast<gw::IGridHeader*>(nullptr));
    grid_->setRowHeader(static_cast<gw::IGridHeader*>(nullptr));
    grid_->setMinColumnWidth(48.0f);
    wxFont font = grid_->GetFont();
    font.MakeBold();
    font.SetPointSize(int(font.GetPointSize() * 0.8));
    grid_->SetFont(font);
    const gw::SmartColour background(zarn::String(u"Preferences/ScreenLibraryBackground"));
    grid_->setBackgroundColour(background);
    setBackgroundColour(background);

    zarn::AssignHelpId(gw::helpId("ScreenLibraryPanel/itemGrid"), grid_);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (header != nullptr) {
        // A narrow dialog wraps the header onto more lines rather than
        // squeezing a control until its text is gone.
        auto* row = new wxWrapSizer(wxHORIZONTAL);
        const int gap = gw::standardSpacing();
        // Skips the check boxes that the flags did not ask for. The order of the calls is the
        // order in the header.
        auto add = [&](wxWindow* window) {
            if (window == nullptr)
                return;
            row->Add(window, wxSizerFlags().CentreVertical().Border(wxRIGHT | wxTOP | wxBOTTOM, gap / 2));
        };
        add(sortingLabel_);
        add(sortSelector_);
        add(tagFilterLabel_);
        add(tagFilter_);
        add(hideDefaultPages_);
        add(hideDuplicates_);
        add(hideFullSetups_);
        header->SetSizer(row);
        sizer->Add(header, wxSizerFlags().Expand().Border(wxALL, gap));
    }
    progressRow_ = new gw::Panel(this, wxS("progress"));
    progressText_ = new gw::Label(progressRow_, zarn::String());
    progressBar_ = new wxGauge(progressRow_, wxID_ANY, 1);
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(progressText_, wxSizerFlags().CentreVertical().Border(wxRIGHT, gw::standardSpacing()));
        row->Add(progressBar_, wxSizerFlags(1).CentreVertical());
        progressRow_->SetSizer(row);
    }
    // Hidden rows take no space in the sizer. showProgress and updateEmptyNote bring the progress
    // row and the note in when there is something to say.
    progressRow_->Hide();
    sizer->Add(progressRow_, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, gw::standardSpacing()));
    emptyNote_ = new gw::Label(this, zarn::String());
    emptyNote_->SetName(wxS("ScreenLibraryPanel/emptyNote"));
    // The note is longer than a narrow dialog is wide: it takes more lines.
    emptyNote_->setWrap(true);
    emptyNote_->Hide();
    sizer->Add(emptyNote_, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, gw::standardSpacing()));
    sizer->Add(grid_, wxSizerFlags(1).Expand());
    SetSizer(sizer);

    grid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { onGridSelectionChanged(); });
    grid_->activated().connect(this, [this](zarn::ModelIndex index) { onActivated(index); });
    // The hook sees Return before the grid's normal key handling does.
    grid_->Bind(wxEVT_CHAR_HOOK, &ScreenLibraryPanel::onKeyHook, this);
    grid_->Bind(wxEVT_SIZE, &ScreenLibraryPanel::onGridSize, this);
    if (sortSelector_ != nullptr)
        sortSelector_->valueChanged.connect(this, [this](const ScreenLibrarySortMode&) { onSortModeSelected(); });
    for (gw::CheckBox* box : {hideDuplicates_, hideFullSetups_, hideDefaultPages_})
        if (box != nullptr)
            box->clicked.connect(this, [this](bool) { onFilterChanged(); });
    if (tagFilter_ != nullptr)
        tagFilter_->changed.connect(this, [this] {
            tagMatcher_ = TagFilter(tagFilter_->state());
            onFilterChanged();
        });
    // When wxWidgets is set to send update events to specified windows only, this style keeps them
    // coming. The busy state is polled from those events.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    Bind(wxEVT_UPDATE_UI, &ScreenLibraryPanel::onUpdateUi, this);
    model_.aboutToReset.connect(this, &ScreenLibraryPanel::onModelAboutToReset);
    model_.reset.connect(this, &ScreenLibraryPanel::restoreSelection);
    // The note depends on how many rows pass the filter, so it follows the filter proxy's changes
    // and not just the model's.
    hide_.reset.connect(this, &ScreenLibraryPanel::updateEmptyNote);
    hide_.rowsInserted.connect(this, [this](const zarn::ModelIndex&, int, int) { updateEmptyNote(); });
    hide_.rowsRemoved.connect(this, [this](const zarn::ModelIndex&, int, int) { updateEmptyNote(); });
    // The proxy's function answers whether to hide a row, hence the negation.
    hide_.setFilter([this](const zarn::Model*, int row) { return !acceptsRow(row); });
    // Needed even before any click, because some options start switched on. It has to follow
    // setFilter, which supplies the test that it enables.
    onFilterChanged();

    relayout();
}

// Members are destroyed after this body, and child windows later still, by the base class. Without
// the detach the grid would outlive the proxies it reads from.
ScreenLibraryPanel::~ScreenLibraryPanel()
{
    // The proxies go before the grid: it lets go of them first.
    grid_->detachModel();
}

// Creates the sort selector empty; the constructor fills it, since the choices depend on file
// mode. Tick marks are set here before any click handler is connected.
void ScreenLibraryPanel::buildHeader(wxWindow* header, int flags)
{
    sortingLabel_ = new gw::Label(header, zarn::translate(u"Sorting").str());
    sortSelector_ = new gw::DataBoundComboBoxNative<ScreenLibrarySortMode>(header, wxCB_READONLY);
    zarn::AssignHelpId(gw::helpId("ScreenLibraryPanel/sortingLabel"), sortingLabel_);
    zarn::AssignHelpId(gw::helpId("ScreenLibraryPanel/sortingSelector"), sortSelector_);
    if ((flags & kHideDuplicates) != 0) {
        hideDuplicates_ = new gw::CheckBox(header, zarn::translate(u"Hide Duplicates").str());
        hideDuplicates_->SetValue(true);
        zarn::AssignHelpId(gw::helpId("ScreenLibraryPanel/hideDuplicates"), hideDuplicates_);
    }
    if ((flags & kHideFullSetups) != 0) {
        hideFullSetups_ = new gw::CheckBox(header, zarn::translate(u"Hide full setup files").str());
        hideFullSetups_->SetValue(true);
        zarn::AssignHelpId(gw::helpId("ScreenLibraryPanel/hideFullSetupFiles"), hideFullSetups_);
    }
    if ((flags & kHideDefaultPages) != 0) {
        hideDefaultPages_ = new gw::CheckBox(header, zarn::translate(u"Hide default pages").str());
        hideDefaultPages_->SetValue(false);
        zarn::AssignHelpId(gw::helpId("ScreenLibraryPanel/hideDefaultPages"), hideDefaultPages_);
    }
    tagFilterLabel_ = new gw::Label(header, zarn::translate(u"Tag Filter").str());
    zarn::AssignHelpId(gw::helpId("ScreenLibraryPanel/tagFilterLabel"), tagFilterLabel_);
    tagFilter_ = new TagsFilterSelector(header);
    tagFilter_->SetName(wxS("ScreenLibraryPanel/tagFilter"));
    zarn::AssignHelpId(gw::helpId("ScreenLibraryPanel/tagFilterSelector"), tagFilter_);
    tagFilter_->SetMinSize(wxSize(gw::scaleByDpi(header, 240), -1));
}

// A null source is allowed and empties the panel. The selection is cleared first, while the old
// rows still exist, so that the reset caused by the new source does not try to bring old items
// back.
void ScreenLibraryPanel::setSource(std::shared_ptr<ScreenLibrarySource> source)
{
    grid_->clearSelection();
    // The source is shared and may live on elsewhere, so its signals must stop calling this panel.
    if (source_) {
        source_->reset.disconnectReceiver(this);
        source_->progressChanged.disconnectReceiver(this);
    }
    source_ = std::move(source);
    model_.setSource(source_);
    // updateDefaultPagesBox refilters by itself when it returns true. The call here covers the
    // other case, so the filter runs once and not twice.
    if (hideDefaultPages_ != nullptr && !updateDefaultPagesBox())
        onFilterChanged();
    if (source_)
        source_->reset.connect(this, [this] {
            refreshTagList();
            updateDefaultPagesBox();
            updateEmptyNote();
        });
    if (source_)
        source_->progressChanged.connect(this, &ScreenLibraryPanel::showProgress);
    // Counts the rows of model_, so it has to come after model_.setSource.
    refreshTagList();
    showProgress();
    updateEmptyNote();
}

void ScreenLibraryPanel::showProgress()
{
    const ScreenLibrarySource::Progress progress = source_ ? source_->progress() : ScreenLibrarySource::Progress{};
    const bool shown = progress.loading();
    if (shown) {
        progressText_->SetLabel(gw::toWx(zarn::translate(u"Loading screens: %0 of %1 files")
                                             .argULong(uint32_t(progress.done))
                                             .argULong(uint32_t(progress.total))
                                             .str()));
        // The gauge takes an int, so a very large count is capped at 2 to the power of 30 before
        // the conversion.
        progressBar_->SetRange(int(std::min<size_t>(progress.total, 1u << 30)));
        progressBar_->SetValue(int(std::min(progress.done, progress.total)));
    }
    // The whole panel is laid out only when the row appears or disappears. While it stays visible,
    // laying out the row alone gives a longer text its room.
    if (progressRow_->IsShown() != shown) {
        progressRow_->Show(shown);
        Layout();
    } else if (shown) {
        progressRow_->Layout();
    }
}

// Returns true only if the box changed visibility, in which case the filter has already been
// rerun. A hidden box counts as off even when ticked, so showing or hiding it can change which
// rows pass. A source of 16 screens hides the box, one of 17 shows it.
bool ScreenLibraryPanel::updateDefaultPagesBox()
{
    if (hideDefaultPages_ == nullptr)
        return false;
    // Only long lists are worth the option. Sources that load in the
    // background grow after they were set: asked again at each reset.
    const bool shown = source_ && source_->count() > 16;
    if (hideDefaultPages_->IsShown() == shown)
        return false;
    hideDefaultPages_->Show(shown);
    Layout();
    onFilterChanged();
    return true;
}

void ScreenLibraryPanel::reload()
{
    if (source_)
        source_->load();
    refreshTagList();
}

// Counts all rows of the model, including those the filter hides, so choosing a tag does not
// change the numbers next to the others.
void ScreenLibraryPanel::refreshTagList()
{
    if (tagFilter_ == nullptr)
        return;
    TagFilterModel counts;
    const int rows = model_.rowCount();
    for (int row = 0; row < rows; ++row)
        if (const std::shared_ptr<ScreenLibraryItem> item = model_.item(row))
            counts.countEntry(item->pageEntry().tags, item->pageEntry().favourite);
    tagFilter_->mergeCounts(counts);
}

// Takes the row from the source and passes it as a row of model_; the grid translates it through
// the proxies. A null item, or one the source does not have, clears the selection.
void ScreenLibraryPanel::selectItem(const std::shared_ptr<ScreenLibraryItem>& item)
{
    const int row = source_ && item ? source_->rowOf(item.get()) : -1;
    if (row < 0) {
        grid_->clearSelection();
        return;
    }
    grid_->setSelectionFrom(zarn::ModelSelection(zarn::ModelIndex(row, 0)), &model_);
}

// Gives -1 when nothing is selected.
int ScreenLibraryPanel::firstSelectedPageNumber() const
{
    return selectedItems_.empty() ? -1 : int(selectedItems_.front()->pageNumber());
}

// Called on each update event, so listeners are told of real changes only. The new state is stored
// before the signal goes out, so a listener that asks for the same state again causes no second
// signal.
void ScreenLibraryPanel::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    busyChanged.emit(busy);
}

bool ScreenLibraryPanel::hidesDuplicates() const
{
    return hideDuplicates_ != nullptr ? hideDuplicates_->GetValue() : forceHideDuplicates_;
}

// The visibility test is part of the answer: a box hidden for a short list must not go on
// filtering unseen.
bool ScreenLibraryPanel::hidesDefaultPages() const
{
    if (hideDefaultPages_ != nullptr)
        return hideDefaultPages_->IsShown() && hideDefaultPages_->GetValue();
    return forceHideDefaultPages_;
}

// The row is one of model_, not of a proxy. A row has to pass every active option, and a row
// without an item never passes.
bool ScreenLibraryPanel::acceptsRow(int row) const
{
    const std::shared_ptr<ScreenLibraryItem> item = model_.item(row);
    if (!item)
        return false;
    if (hidesDuplicates() && const_cast<ScreenLibraryModel&>(model_).isDuplicate(*item))
        return false;
    if (hideFullSetups_ != nullptr && hideFullSetups_->GetValue() && !isSingleScreenFile(item->filePath()))
        return false;
    if (hidesDefaultPages() && item->isDefaultContent())
        return false;
    if (filtersByTag() && !tagMatcher_.matches(item->pageEntry().tags, item->pageEntry().favourite))
        return false;
    return true;
}

bool ScreenLibraryPanel::filtersByTag() const
{
    return tagFilter_ != nullptr && tagMatcher_.enabled;
}

// The options tested here have to match those in acceptsRow. One left out would do nothing when
// used alone, because the proxy would stay disabled and never ask acceptsRow.
void ScreenLibraryPanel::onFilterChanged()
{
    const bool filtering = hidesDuplicates() || (hideFullSetups_ != nullptr && hideFullSetups_->GetValue()) ||
                           hidesDefaultPages() || filtersByTag();
    // Refilters either way; with no option the proxy shows every row unasked.
    hide_.setEnabled(filtering);
    updateEmptyNote();
}

// An empty string means that no note is needed. An empty model is explained by its folder, a model
// whose rows are all filtered out by the options, and one visible row is enough for no note at
// all.
zarn::String ScreenLibraryPanel::emptyNoteText() const
{
    const int all = model_.rowCount();
    if (all == 0)
        return emptyFolderText();
    if (hide_.rowCount() > 0)
        return {};
    if (hideFullSetups_ != nullptr && hideFullSetups_->GetValue()) {
        // One item from another kind of file is enough to name the full setup option as a cause;
        // the search stops there.
        for (int row = 0; row < all; ++row) {
            const std::shared_ptr<ScreenLibraryItem> item = model_.item(row);
            if (item && !isSingleScreenFile(item->filePath()))
                return zarn::translate(u"All %0 screens are hidden by the options above: the folder's screens are "
                                       u"pages of full setup files, which \"Hide full setup files\" hides.")
                    .arg(all)
                    .str();
        }
    }
    return zarn::translate(u"All %0 screens are hidden by the options above.").arg(all).str();
}

zarn::String ScreenLibraryPanel::emptyFolderText() const
{
    // Only a folder read to its end with nothing in it: while it is read, or
    // with files still loading, the list is empty for another reason.
    const auto* folder = dynamic_cast<const ScreenLibrarySourceDir*>(source_.get());
    if (folder == nullptr || !folder->listed() || folder->progress().total != 0)
        return {};
    if (folder->recursive())
        return zarn::translate(u"No screens here: the folder \"%0\" and its subfolders hold no setup or screen files.")
            .arg(folder->folder())
            .str();
    return zarn::translate(u"No screens here: the folder \"%0\" holds no setup or screen files. Tick \"Include "
                           u"Subfolders\" to look in its subfolders too.")
        .arg(folder->folder())
        .str();
}

// Runs on each change of the filtered rows, so it touches the label and the layout only if the
// text or its visibility differs. The comparison uses the unwrapped text, since line breaks added
// by wrapping would make an equal text look new.
void ScreenLibraryPanel::updateEmptyNote()
{
    if (emptyNote_ == nullptr)
        return;
    const zarn::String text = emptyNoteText();
    const bool shown = !text.empty();
    const bool changed = shown && emptyNote_->unwrappedText() != text;
    if (changed)
        emptyNote_->SetLabel(gw::toWx(text));
    // A new text is wrapped again to the note's width.
    if (emptyNote_->IsShown() != shown || changed) {
        emptyNote_->Show(shown);
        Layout();
    }
}

// Direction is part of the comparison function, so the proxy's own mode is Ascending even for the
// Z-A orders.
void ScreenLibraryPanel::onSortModeSelected()
{
    if (sortSelector_ == nullptr)
        return;
    const ScreenLibrarySortMode mode = sortSelector_->value().value_or(ScreenLibrarySortMode::None);
    // A number past the last mode leaves the present order as it is. Such a number can come from
    // serializeState, which casts a stored int.
    if (int(mode) > int(ScreenLibrarySortMode::FileNameDesc))
        return;
    const ItemLess less = itemOrder(mode);
    if (less == nullptr) {
        // The proxy is given a plain pointer to the policy, so it must let go before the policy is
        // destroyed.
        sort_.setSorter(nullptr);
        sort_.setSortMode(zarn::ModelSortMode::None);
        sortPolicy_.reset();
        return;
    }
    // a and b are rows of hide_, the proxy directly below the sorting one. Using them as model
    // rows would compare the wrong items as soon as a filter hides something.
    auto policy = std::make_unique<zarn::ModelSortPolicyGenericFixed>([this, less](const zarn::Model*, int a, int b) {
        const std::shared_ptr<ScreenLibraryItem> first = model_.item(hide_.mapToSource(zarn::ModelIndex(a, 0)).row());
        const std::shared_ptr<ScreenLibraryItem> second = model_.item(hide_.mapToSource(zarn::ModelIndex(b, 0)).row());
        if (first && second)
            return less(*first, *second);
        // At least one item is missing here. Comparing pointers still gives a strict order, as two
        // nulls are not less than each other.
        return first.get() < second.get();
    });
    // The proxy gets the new policy before the assignment below destroys the old one, so its
    // pointer is valid throughout.
    sort_.setSorter(policy.get());
    sortPolicy_ = std::move(policy);
    sort_.setSortMode(zarn::ModelSortMode::Ascending);
}

// Fits columns, row height and scroll step to the grid's present width. The number of columns goes
// to reflow_, which decides the cell an item lands in; it is changed only when different, because
// that moves cells.
void ScreenLibraryPanel::relayout()
{
    const int width = grid_->GetClientSize().x;
    const GridLayout layout = gridLayout(width, grid_);
    minColumnWidth_ = layout.minColumnWidth;
    if (layout.columns != reflow_.columns()) {
        // The cells move; the items stay selected.
        const zarn::ModelSelection kept = grid_->secondarySelection();
        reflow_.setColumns(layout.columns);
        grid_->setBaseSelection(kept);
    }
    // Before the window has a real size the available width can be zero or negative, and the row
    // height computed from it would be no better. The next size event tries again.
    if (layout.columnWidth < 1)
        return;
    grid_->setRowHeight(float(layout.rowHeight));
    // Vertical scrolling moves a quarter of a row, 40 pixels for a row of 160, and at least one.
    grid_->SetScrollRate(1, std::max(1, layout.rowHeight / 4));
    grid_->setDefaultColumnWidth(float(layout.columnWidth));
    // Every column, also those the axis sized before.
    const std::vector<int> widths(size_t(layout.columns), layout.columnWidth);
    grid_->setColumnWidths(widths);
}

void ScreenLibraryPanel::onGridSize(wxSizeEvent& event)
{
    // Lets the grid handle its own resize as well.
    event.Skip();
    relayout();
}

// A cell with no item behind it, such as the unused end of the last line, maps to an invalid index
// and gives null.
std::shared_ptr<ScreenLibraryItem> ScreenLibraryPanel::itemAtGridIndex(const zarn::ModelIndex& index) const
{
    const zarn::ModelIndex base = reflow_.mapTo(index, &model_);
    return base.isValid() ? model_.item(base.row()) : nullptr;
}

// While a model reset is under way the grid's selection is not the user's doing. Taking it over
// would wipe selectedItems_, which restoreSelection needs.
void ScreenLibraryPanel::onGridSelectionChanged()
{
    if (restoringSelection_)
        return;
    selectedItems_.clear();
    for (const zarn::ModelIndex& index : grid_->selectionIn(&model_))
        if (std::shared_ptr<ScreenLibraryItem> item = model_.item(index.row()))
            selectedItems_.push_back(std::move(item));
    selectionChanged.emit(selectedItems_);
}

// Opens the span that restoreSelection closes; selection changes between the two are ignored.
void ScreenLibraryPanel::onModelAboutToReset()
{
    // The grid forgets its cells in the reset; the items are put back after it.
    restoringSelection_ = true;
}

// Looks up each remembered item's new row by its pointer. An item the source no longer has is left
// out of the grid's selection but stays in selectedItems_, so a later reset that brings it back
// selects it again. Listeners get no signal, since the chosen items have not changed.
void ScreenLibraryPanel::restoreSelection()
{
    restoringSelection_ = true;
    // Read before the selection is replaced. The grid scrolls to the selection only if part of it
    // was in view, so a user who has scrolled away stays there.
    const bool wasVisible = grid_->anySelectedVisible();
    zarn::ModelSelection wanted;
    for (const std::shared_ptr<ScreenLibraryItem>& item : selectedItems_) {
        const int row = source_ ? source_->rowOf(item.get()) : -1;
        if (row >= 0)
            wanted.add(zarn::ModelIndex(row, 0));
    }
    std::vector<int> wantedRows = wanted.uniqueRows();
    std::vector<int> currentRows = grid_->selectionIn(&model_).uniqueRows();
    // Sorted because only the set of rows matters; the same rows in another order need no change.
    std::sort(wantedRows.begin(), wantedRows.end());
    std::sort(currentRows.begin(), currentRows.end());
    if (wantedRows != currentRows) {
        grid_->setSelectionFrom(wanted, &model_);
        if (wasVisible)
            grid_->ensureFirstVisible(grid_->secondarySelection());
    }
    restoringSelection_ = false;
}

void ScreenLibraryPanel::onActivated(const zarn::ModelIndex& index)
{
    const std::shared_ptr<ScreenLibraryItem> item = itemAtGridIndex(index);
    if (!item)
        return;
    // A listener to the first signal may close the dialog and destroy this panel. The guard then
    // keeps the second signal from using a dead object, while the item itself is held by its own
    // pointer.
    zarn::GuardedPtr<ScreenLibraryPanel> self(this);
    itemActivated.emit(item);
    if (self.isValid())
        itemChosen.emit(item);
}

void ScreenLibraryPanel::onKeyHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        const zarn::ModelSelection& selection = grid_->selection();
        if (!selection.isEmpty()) {
            if (std::shared_ptr<ScreenLibraryItem> item = itemAtGridIndex(selection.first())) {
                // The key is consumed here, so the return skips event.Skip. With nothing selected,
                // Return goes on to the usual handling, such as a dialog's default button.
                itemChosen.emit(item);
                return;
            }
        }
    }
    event.Skip();
}

// Polls the cache's state, as update events arrive regularly; setBusy filters out the repeats.
// Without a source or a cache context the panel is not busy.
void ScreenLibraryPanel::onUpdateUi(wxUpdateUIEvent& event)
{
    event.Skip();
    gw::CacheContext* context = source_ ? source_->cacheContext() : nullptr;
    setBusy(context != nullptr && context->isBusy());
}

// Serves both reading and writing: the current value is handed over, and the archive either stores
// it or replaces it. Controls that do not exist are skipped, so a panel without a header has no
// state here.
void ScreenLibraryPanel::serializeState(zarn::Archive& archive)
{
    const bool reading = archive.isReading();
    if (sortSelector_ != nullptr) {
        int sort = int(sortSelector_->value().value_or(ScreenLibrarySortMode::None));
        if (zarn::serializeAttribute(archive, L"sort", sort) && reading)
            sortSelector_->setValue(ScreenLibrarySortMode(sort));
    }
    auto box = [&](gw::CheckBox* check, const wchar_t* name) {
        if (check == nullptr)
            return;
        bool value = check->GetValue();
        // Setting a check box from code is not a click, so the filter has to be rerun by hand.
        // That happens only if the stored value differs from the present one.
        if (zarn::serializeElement(archive, name, value) && reading && value != check->GetValue()) {
            check->SetValue(value);
            onFilterChanged();
        }
    };
    box(hideDuplicates_, L"hide_duplicates");
    box(hideFullSetups_, L"hide_full_setups");
    box(hideDefaultPages_, L"hide_default_pages");
    if (tagFilter_ != nullptr) {
        // Works on a copy of the filter state, which goes back to the control only after reading.
        TagFilterState state = tagFilter_->state();
        const zarn::ArchiveElementScope scope(archive, L"filter");
        if (scope) {
            zarn::serializeScreenLibraryFilter(archive, state);
            if (reading)
                tagFilter_->setState(state);
        }
    }
}
