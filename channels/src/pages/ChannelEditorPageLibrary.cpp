/*
 * Lets the user copy a sensor from the sensor library into a channel. A category choice puts that
 * category behind a sorting model, the grid shows the sorted rows, and the selected row's notes
 * appear beside it. Selections arise in two ways: update selects the entry that matches the
 * channel's sensor, while a user's click stores the chosen entry in the channel. onSensorSelected
 * tells them apart by the Updating guard. The splitter state and sort direction are loaded with
 * the page and saved when it is destroyed.
 */
#include <channels/pages/ChannelEditorPageLibrary.h>

#include "PageEdit.h"

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>
#include <setup/sensors/SensorLibrary.h>

#include <opalite5/Identifiers.h>

#include <wx/dcclient.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/HtmlWindow.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/settings/ISettings.h"
#include "zarn/text/ColourText.h"

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

// Later pages after a failure share the same empty library, although each one tries the real one
// first.
SensorLibrary& programLibrary()
{
    try {
        return SensorLibrary::instance();
    } catch (const zarn::Exception& failure) {
        // A library file that cannot be read leaves the page with no sensors to offer.
        zarn::showExceptionMessage(failure);
        static SensorLibrary empty;
        return empty;
    }
}

zarn::String hexText(const wxColour& colour)
{
    zarn::String text;
    zarn::rgbaToHexText(zarn::Rgba{colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()}, text);
    return text;
}

} // namespace

ChannelEditorPageLibrary::ChannelEditorPageLibrary(wxWindow* parent) : ChannelEditorPageLibrary(parent, programLibrary())
{
}

// Keeps a pointer to the library, which must therefore outlive the page.
ChannelEditorPageLibrary::ChannelEditorPageLibrary(wxWindow* parent, SensorLibrary& library)
    : ChannelEditorPage(parent), library_(&library)
{
    auto* heading = new gw::LabelDivider(this, zarn::translate(u"Sensor Library"));
    pageedit::bindHelpId("ChannelEditorPageLibrary/box", heading);
    auto* categoryLabel = new gw::Label(this, zarn::translate(u"Category"));
    pageedit::bindHelpId("ChannelEditorPageLibrary/categoryLabel", categoryLabel);
    categories_ = new gw::ModelComboBox(this);
    pageedit::bindHelpId("ChannelEditorPageLibrary/categoryDropdown", categories_);

    splitter_ = new gw::Splitter(this);
    sensors_ = new gw::ModelGridAuto(splitter_, wxVSCROLL | wxBORDER_THEME);
    sensors_->setSelectionMode(gw::AbstractModelGrid::kSelectSingle);
    sensors_->setHotUnit(gw::AbstractModelGrid::kUnitRows);
    sensors_->setPreserveSelection(true);
    pageedit::bindHelpId("ChannelEditorPageLibrary/sensorList", sensors_);
    // Its bars follow the theme, as the grid's beside it do.
    notes_ = new gw::HtmlWindow(splitter_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                                wxS("htmlWindow"));
    notes_->SetBackgroundColour(GetBackgroundColour());
    notes_->SetForegroundColour(GetForegroundColour());
    pageedit::bindHelpId("ChannelEditorPageLibrary/notes", notes_);
    splitter_->setPanes(sensors_, notes_, 1);

    // Wide enough for a long number, as the list's texts are short names.
    wxClientDC dc(this);
    // The measuring context needs the page's font, or the width would be taken from another one.
    dc.SetFont(GetFont());
    // All widths derive from this sample: at 130 pixels the category box gets at least 138 and the
    // grid pane 414.
    const int sample = dc.GetTextExtent(wxS("9999999999999999999")).GetWidth();
    categories_->SetMinSize(wxSize(sample + 8, -1));
    splitter_->setSizes(3 * sample + 24, -1);

    const int s = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxEXPAND | wxALL, s);
    sizer->Add(pageedit::labelledRow(categoryLabel, categories_), 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    sizer->AddSpacer(s);
    sizer->Add(splitter_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, s);
    SetSizer(sizer);

    // Connected before the model is set below, so that choosing the first category already runs
    // onCategoryChanged and fills the grid.
    categories_->currentChanged().connect(this, [this](zarn::ModelIndex) { onCategoryChanged(); });
    sensors_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { onSensorSelected(); });

    if (gw::GridHeader* columns = gw::GridHeader::create(*sensors_))
        header_ = columns->connectSort(sort_);
    categories_->setModel(&library_->categories());
    if (library_->categories().rowCount() > 0)
        categories_->setCurrentIndex(zarn::ModelIndex(0, 0));
    loadSettings();
    // Gives the empty pane the theme's colours from the start.
    showNotes({});
}

// An exception leaving a destructor would end the program, so a failed save is swallowed.
ChannelEditorPageLibrary::~ChannelEditorPageLibrary()
{
    try {
        saveSettings();
    } catch (...) {
        // A store that cannot take the layout costs the layout only.
    }
    // The sorting model is a member and dies before the wxWindow base deletes the grid, so the
    // grid must let go of it first. After that the model releases its category.
    sensors_->setModel(nullptr);
    sort_.setSource(nullptr);
}

// Leaves the built-in layout in place when there is no settings store or no stored splitter text.
void ChannelEditorPageLibrary::loadSettings()
{
    zarn::ISettings* store = zarn::appUserSettings();
    if (store == nullptr)
        return;
    const zarn::String splitter = store->valueForKey(kSplitterSetting, zarn::Variant()).toString();
    if (!splitter.empty())
        splitter_->setState(splitter);
    const zarn::String sort = store->valueForKey(kSortSetting, zarn::Variant()).toString();
    // An empty text means that nothing was saved yet, which gives ascending order.
    const zarn::ModelSortMode mode = sort.empty() ? zarn::ModelSortMode::Ascending : zarn::sortModeNames().valueOf(sort);
    sort_.setSort(0, mode);
    if (header_)
        header_->setSortIndicator(0, mode);
}

void ChannelEditorPageLibrary::saveSettings()
{
    zarn::ISettings* store = zarn::appUserSettings();
    if (store == nullptr)
        return;
    store->setValueForKey(kSplitterSetting, zarn::Variant(splitter_->state()));
    // Stored by name through the same table that loadSettings uses to turn it back into a mode.
    store->setValueForKey(kSortSetting, zarn::Variant(zarn::sortModeNames().nameOf(sort_.sortMode())));
}

void ChannelEditorPageLibrary::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    setChannelWithSensorType(channel, TID_SENSOR_LIBRARY);
}

// Returns null when there is no category, no selection or no matching row.
std::shared_ptr<SensorLibraryItem> ChannelEditorPageLibrary::selectedSensor() const
{
    const zarn::ModelSelection& selection = sensors_->selection();
    if (!category_ || selection.isEmpty())
        return nullptr;
    // The grid counts rows in sorted order, the category in its own. If the category holds B and
    // then A, ascending order shows A in grid row 0, and that maps back to category row 1.
    const int row = sort_.mapToSource(zarn::ModelIndex(selection.first().row(), 0)).row();
    if (row < 0 || row >= category_->rowCount())
        return nullptr;
    return category_->item(row);
}

// Selects the library entry that matches the channel's sensor, switching the category if needed.
// The guard stays in place throughout, so the selection made here only shows notes and copies
// nothing.
void ChannelEditorPageLibrary::update()
{
    if (updating())
        return;
    const Updating updating(*this);
    const zarn::RCPtr<SetupItem> sensor = sensorItem();
    const std::shared_ptr<SensorLibraryItem> entry = sensor ? library_->findLibraryItem(*sensor) : nullptr;
    if (!entry) {
        sensors_->clearSelection();
        return;
    }
    // The right row is already selected, so the category and selection are left undisturbed.
    if (entry == selectedSensor())
        return;
    const SensorCategoriesModel& categories = library_->categories();
    for (int i = 0; i < categories.rowCount(); ++i)
        if (const std::shared_ptr<SensorCategory>& category = categories.item(i); category && category->name() == entry->category()) {
            // Runs onCategoryChanged through the signal, which replaces category_. The row search
            // below depends on that and must follow it.
            categories_->setCurrentIndex(zarn::ModelIndex(i, 0));
            break;
        }
    // Stays -1 if the entry is not in the category, and the selection is then cleared. Entries are
    // matched by identity, not by name.
    int row = -1;
    if (category_)
        for (int i = 0; i < category_->rowCount() && row < 0; ++i)
            if (category_->item(i) == entry)
                row = i;
    // Translates the category row into the sorted row that the grid expects, the reverse of the
    // mapping in selectedSensor.
    const zarn::ModelIndex shown = row >= 0 ? sort_.mapFromSource(zarn::ModelIndex(row, 0)) : zarn::ModelIndex();
    if (shown.isValid()) {
        sensors_->select(zarn::ModelSelection(shown));
        sensors_->selectionDone();
    } else {
        sensors_->clearSelection();
    }
}

// Puts the chosen category behind the grid. The selection goes first, because an old row number
// would otherwise be read against the new category's list.
void ChannelEditorPageLibrary::onCategoryChanged()
{
    const wxWindowUpdateLocker frozen(sensors_);
    // No row of another category is chosen: the notes empty with the selection.
    sensors_->clearSelection();
    const zarn::ModelIndex current = categories_->currentIndex();
    const SensorCategoriesModel& categories = library_->categories();
    if (current.isValid() && current.row() < categories.rowCount())
        category_ = categories.item(current.row());
    else
        category_.reset();
    // The source is set before the grid gets the model, so the grid reads the new rows at once.
    // Without a category the grid has no model at all.
    sort_.setSource(category_.get());
    sensors_->setModel(category_ ? &sort_ : nullptr);
    // A header without columns lost its mark: the sort shows on it again.
    if (header_ && category_)
        header_->setSortIndicator(0, sort_.sortMode());
}

void ChannelEditorPageLibrary::onSensorSelected()
{
    // A selection that update makes shows the channel's own sensor: only the
    // user's choice copies a sensor into the channel.
    const bool chosenByUser = !updating();
    // Taken only after chosenByUser has been read, as updating() is true from here on. It also
    // makes update ignore notifications caused by storing the sensor below.
    const Updating updating(*this);
    const std::shared_ptr<SensorLibraryItem> entry = selectedSensor();
    if (!entry) {
        showNotes({});
        return;
    }
    showNotes(SensorLibrary::notesOf(*entry));
    Channel* live = channel().get();
    if (!chosenByUser || !live)
        return;
    // A copy, since the base class is about to rebind the very handle that channel() gives access
    // to. The base version is called directly, so that the sensor type step of this class's own
    // setChannel is not run again.
    const zarn::GuardedPtr<Channel> bound = channel();
    pageedit::run(*live, pageedit::stepLabel(u"Set sensor from library on channel %0", live->label()),
                  [&](SetupUndoScope&) { live->setLibrarySensor(entry->storeItem()); });
    // The copy replaced the sensor the page listened to.
    ChannelEditorPage::setChannel(bound);
}

// Text that already contains an html tag is shown as it stands, with its own colours; anything
// else is wrapped in a page that uses the theme's.
void ChannelEditorPageLibrary::showNotes(const zarn::String& text)
{
    if (std::u16string_view(text).find(u"<html") != std::u16string_view::npos) {
        notesPage_ = text;
    } else {
        const wxColour textColour = gw::isDarkTheme() ? wxColour(200, 200, 200) : GetForegroundColour();
        // The notes are joined on after formatting, so a "%0" inside them is not taken for a
        // placeholder.
        notesPage_ = zarn::format(u"<html><body bgcolor=\"%0\" text=\"%1\">")
                         .arg(hexText(gw::systemColour(gw::SystemColour::Window)))
                         .arg(hexText(textColour))
                         .str() +
                     text + zarn::String(u"</body></html>");
    }
    notes_->SetPage(gw::toWx(notesPage_));
}

} // namespace channels
