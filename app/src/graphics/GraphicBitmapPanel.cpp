/*
 * Lists a setup's graphics beside the details and preview of the selected ones, and edits, imports
 * or exports them. List selection and model signals both lead to refreshDetails, which rebuilds
 * the fields, buttons and preview from the current selection. Edits go to the setup inside undo
 * scopes, and export only reads it. The model belongs to the setup, so the panel connects to it in
 * setSetup and must disconnect before it changes setups or goes away. Many handlers hold guarded
 * pointers and test them again before use, since an edit can remove the object behind them.
 */
#include "graphics/GraphicBitmapPanel.h"

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicFiles.h>
#include <screens/graphics/GraphicGrid.h>
#include <screens/graphics/GraphicPickerDialog.h>
#include <screens/graphics/GraphicConversions.h>
#include <screens/graphics/GraphicListModel.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/graphics/GraphicThumbnailWx.h>
#include <screens/zoom/ZoomControls.h>
#include <screens/zoom/ZoomedBitmapView.h>

#include <setup/document/Setup.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupParts.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <algorithm>
#include <exception>
#include <utility>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/ScopedFlag.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/gui/wx/text/LabelSelectable.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"
#include "zarn/settings/SettingsProperty.h"

namespace vantic::graphics {

namespace gw = zarn::gui::wx;
namespace msgbox = zarn::gui::wx::msgbox;
using zarn::GuardedPtr;
using zarn::RCPtr;
using zarn::String;

namespace {

constexpr char16_t kImagesSplitterKey[] = u"GraphicBitmapPanel/splitter";
constexpr char16_t kImagesFolderKey[] = u"GraphicPickerBase/folder";
constexpr int kImagesSashPosition = 150;
constexpr long kImagesErrorBox = wxOK | wxICON_ERROR;
constexpr long kImagesInformationBox = wxOK | wxICON_INFORMATION;

String imagesItemText(const SetupItem& item, uint16_t vid)
{
    std::u16string text;
    item.getUtf16(vid, text);
    return String(text);
}

// A merged text: the first one taken, a different one makes it "{Multiple}".
void imagesMergeText(String& merged, const String& text)
{
    // With a.png, a.png and b.png the result is a.png, a.png, then the Multiple text. It stays
    // there, because a file name or size that follows differs from it too.
    if (merged.empty())
        merged = text;
    else if (merged != text)
        merged = zarn::translate(u"{Multiple}").str();
}

String imagesWithPng(const String& path)
{
    // An extension already present is kept: logo becomes logo.png, while logo.jpg stays as it is
    // and decides the type written.
    return zarn::fileExtension(path).empty() ? path + u".png" : path;
}

// Writes the graphic's pixels, alpha kept, in the type its extension names.
bool imagesSaveGraphic(const Graphic& graphic, const String& path)
{
    if (!graphic.bitmap().isValid())
        return false;
    // Silences wxWidgets' own log messages while saving; the caller collects the failure from the
    // result and reports it once.
    const wxLogNull quiet;
    return graphicImageToWx(graphic.bitmap()).SaveFile(gw::toWx(path));
}

String imagesRememberedFolder()
{
    zarn::ISettings* settings = zarn::appUserSettings();
    // Empty without user settings or when no folder was stored, which the folder question then
    // takes as having no starting point.
    return settings != nullptr ? settings->value(kImagesFolderKey, zarn::Variant()).toString() : String();
}

String imagesAskFolder(wxWindow* parent, const String& start)
{
    gw::FolderDialog dialog(parent, zarn::translate(u"Export multiple graphics to folder").str(), start,
                            wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    // A cancelled dialog gives an empty string, which exportSelected takes as the sign to stop.
    return dialog.ShowModal() == wxID_OK ? gw::fromWx(dialog.GetPath()) : String();
}

} // namespace

GraphicBitmapPanel::GraphicBitmapPanel(wxWindow* parent) : AppPanel(parent, 0, wxS("GraphicBitmapPanel"))
{
    // The handlers ask for files and folders only through these three functions, and an empty
    // answer means that the user cancelled.
    openQuestion_ = [this](const String& initial) { return selectImageFile(this, initial); };
    saveQuestion_ = [this](const String& initial) { return saveImageFile(this, initial); };
    folderQuestion_ = [this](const String& start) { return imagesAskFolder(this, start); };

    buildControls();
    bindHelpIds();
    {
        // Loaded after buildControls, because the stored state is applied to a splitter that has
        // to exist, and it overrides the default sash position set there.
        zarn::SettingsPropertyList settings;
        settings.add(splitter_->stateSetting(kImagesSplitterKey));
        settings.loadFromApp();
    }

    list_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { refreshDetails(); });
    dither_->clicked.connect(this, [this](bool) { setDithering(); });
    delete_->clicked().connect(this, [this] { deleteSelected(); });
    replace_->clicked().connect(this, [this] { replaceSelected(); });
    merge_->clicked().connect(this, [this] { mergeSelected(); });
    import_->clicked().connect(this, [this] { importGraphic(); });
    export_->clicked().connect(this, [this] { exportSelected(); });
    deleteUnused_->clicked().connect(this, [this] { deleteAllUnused(); });
    // No setup is attached yet, so this leaves every button and the dither box disabled until
    // setSetup brings a model.
    updateButtons();
}

// The splitter's state is read while the child windows still exist; wxWidgets destroys them only
// after this body, in the base class. The model can outlive the panel, so its connection, whose
// handler captures this, is cut here.
GraphicBitmapPanel::~GraphicBitmapPanel()
{
    zarn::SettingsPropertyList settings;
    settings.add(splitter_->stateSetting(kImagesSplitterKey));
    settings.saveToApp();
    detachModel();
}

void GraphicBitmapPanel::buildControls()
{
    const int gap = gw::scaleByDpi(this, 5);
    splitter_ = new gw::Splitter(this);
    list_ = new GraphicGrid(splitter_);
    list_->setHotUnit(gw::AbstractModelGrid::kUnitRows);
    list_->setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
    // Keeps the selection in the grid across model changes, which is why the delete handlers ask
    // for it to be revalidated afterwards.
    list_->setPreserveSelection(true);

    details_ = new gw::Panel(splitter_, wxS("rightPanel"));
    filenameCaption_ = new gw::Label(details_, zarn::translate(u"Filename:").str());
    resolutionCaption_ = new gw::Label(details_, zarn::translate(u"Resolution:").str());
    sizeCaption_ = new gw::Label(details_, zarn::translate(u"Size:").str());
    whereUsedCaption_ = new gw::Label(details_, zarn::translate(u"Where Used:").str());
    filename_ = new gw::LabelSelectable(details_, String());
    resolution_ = new gw::LabelSelectable(details_, String());
    size_ = new gw::LabelSelectable(details_, String());
    whereUsed_ = new gw::LabelSelectable(details_, String());
    // The third state stands for a selection that mixes dithered and undithered graphics;
    // refreshDetails sets it.
    dither_ = new gw::CheckBox(details_, zarn::translate(u"Dither on 16bpp displays").str(), wxCHK_3STATE);
    delete_ = new gw::Button(details_, zarn::translate(u"&Delete").str());
    replace_ = new gw::Button(details_, zarn::translate(u"&Replace...").str());
    merge_ = new gw::Button(details_, zarn::translate(u"&Merge...").str());
    import_ = new gw::Button(details_, zarn::translate(u"&Import Graphic...").str());
    export_ = new gw::Button(details_, zarn::translate(u"&Export Graphic(s)...").str());
    deleteUnused_ = new gw::Button(details_, zarn::translate(u"Delete All &Unused").str());
    preview_ = new screens::zoom::ZoomedBitmapView(details_);
    preview_->SetBackgroundColour(gw::systemColour(gw::SystemColour::AppWorkspace));
    zoom_ = new screens::zoom::ZoomControls(details_);
    zoom_->setTarget(preview_);

    auto* grid = new wxFlexGridSizer(2, gap, gap);
    // Only the value column grows, so the captions keep their natural width and long paths get the
    // spare room.
    grid->AddGrowableCol(1, 1);
    const std::pair<gw::Label*, gw::LabelSelectable*> rows[] = {
        {filenameCaption_, filename_},
        {resolutionCaption_, resolution_},
        {sizeCaption_, size_},
        {whereUsedCaption_, whereUsed_},
    };
    for (const auto& [caption, value] : rows) {
        grid->Add(caption, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(value, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    }
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(delete_, 0, wxRIGHT, gap);
    first->Add(replace_, 0, wxRIGHT, gap);
    first->Add(merge_, 0);
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    second->Add(import_, 0, wxRIGHT, gap);
    second->Add(export_, 0, wxRIGHT, gap);
    second->Add(deleteUnused_, 0);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, gap);
    column->Add(dither_, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    column->Add(first, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    column->Add(second, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    // The preview is the one item with a proportion, so it takes all the spare height of the
    // column.
    column->Add(preview_, 1, wxEXPAND | wxLEFT | wxRIGHT, gap);
    column->Add(zoom_, 0, wxEXPAND | wxALL, gap);
    details_->SetSizer(column);

    splitter_->setPanes(list_, details_, 1);
    // The scaled 150 is the list's starting width; -1 leaves the other pane to take the rest.
    splitter_->setSizes(gw::scaleByDpi(this, kImagesSashPosition), -1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(splitter_, 1, wxEXPAND);
    SetSizer(sizer);
}

void GraphicBitmapPanel::bindHelpIds()
{
    // Four keys end in a space; they are bound as the help file has them.
    const std::pair<const char*, wxWindow*> keys[] = {
        {"GraphicBitmapPanel/graphicList", list_},
        {"GraphicBitmapPanel/rightPanel", details_},
        {"GraphicBitmapPanel/filenameLabel ", filenameCaption_},
        {"GraphicBitmapPanel/filename", filename_},
        {"GraphicBitmapPanel/resolutionLabel ", resolutionCaption_},
        {"GraphicBitmapPanel/resolution", resolution_},
        {"GraphicBitmapPanel/sizeLabel ", sizeCaption_},
        {"GraphicBitmapPanel/size", size_},
        {"GraphicBitmapPanel/whereUsedLabel", whereUsedCaption_},
        {"GraphicBitmapPanel/whereUsed", whereUsed_},
        {"GraphicBitmapPanel/dither16bpp", dither_},
        {"GraphicBitmapPanel/deleteButton", delete_},
        {"GraphicBitmapPanel/replaceButton", replace_},
        {"GraphicBitmapPanel/mergeButton ", merge_},
        {"GraphicBitmapPanel/importButton", import_},
        {"GraphicBitmapPanel/exportButton", export_},
        {"GraphicBitmapPanel/deleteUnusedButton", deleteUnused_},
        {"GraphicBitmapPanel/previewWindow", preview_},
        {"GraphicBitmapPanel/previewZoomControls", zoom_},
    };
    // The controls must exist by now, so this runs after buildControls.
    for (const auto& [key, window] : keys)
        gw::setHelpId(key, window);
}

// Safe to repeat: the pointer is cleared, so a second call finds nothing to disconnect.
void GraphicBitmapPanel::detachModel()
{
    if (model_ != nullptr)
        model_->selectionChanged.disconnectReceiver(this);
    model_ = nullptr;
}

void GraphicBitmapPanel::setSetup(std::shared_ptr<Setup> setup)
{
    AppPanel::setSetup(std::move(setup));
    // The selection is dropped before the model changes, since its indexes belong to the old
    // model.
    list_->clearSelection();
    detachModel();
    // The parameter hides the accessor of the same name and has been moved from, hence
    // this->setup(). Without a setup, or with a graphic model of another type, model_ stays null
    // and the list is given no model.
    if (this->setup())
        model_ = dynamic_cast<GraphicModel*>(&this->setup()->graphicModel());
    list_->setModel(model_);
    // Registered with this panel as receiver, which is what lets detachModel remove it again.
    if (model_ != nullptr)
        model_->selectionChanged.connect(this,
                                         [this](const zarn::ModelSelection&, const zarn::Model*) { refreshDetails(); });
    updateButtons();
    refreshDetails();
}

bool GraphicBitmapPanel::navigateTo(const RCPtr<SetupItem>& item)
{
    if (model_ == nullptr)
        return false;
    const int row = model_->rowOfItem(item);
    // An item that is not a graphic of this model gives a negative row and leaves the selection
    // alone.
    if (row >= 0)
        list_->setSelectionFrom(zarn::ModelSelection(model_->index(row, 0, zarn::ModelIndex())), model_);
    return false;
}

std::vector<int> GraphicBitmapPanel::selectedRows() const
{
    std::vector<int> rows;
    if (model_ == nullptr)
        return rows;
    // The selection can hold several cells of one row, and each row is taken once, in the order
    // met: cells (2,0), (2,1) and (5,0) give rows 2 and 5.
    for (const zarn::ModelIndex& index : list_->selectionIn(model_)) {
        const int row = index.row();
        if (row >= 0 && std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
    }
    return rows;
}

std::vector<GuardedPtr<GraphicSource>> GraphicBitmapPanel::selectedSources() const
{
    std::vector<GuardedPtr<GraphicSource>> sources;
    // Without a model the row list is empty, so model_ is not dereferenced when null. Rows without
    // a source are left out, so the result can be shorter than the row list.
    for (int row : selectedRows())
        if (GuardedPtr<GraphicSource> source = model_->sourceAt(row))
            sources.push_back(source);
    return sources;
}

void GraphicBitmapPanel::updateButtons()
{
    // Counts distinct rows, not cells. Replacing takes exactly one graphic and merging at least
    // two, so that one can remain as the target.
    const std::size_t n = selectedRows().size();
    delete_->Enable(n > 0);
    replace_->Enable(n == 1);
    export_->Enable(n > 0);
    merge_->Enable(n > 1);
    // With no graphic selected there is nothing to dither.
    dither_->Enable(n > 0);
    // Depends on the list having rows, not on the selection, and does not check whether any of
    // them is unused.
    deleteUnused_->Enable(model_ != nullptr && model_->rowCount(zarn::ModelIndex()) > 0);
}

GraphicInfo GraphicBitmapPanel::infoOf(const Graphic& graphic, Setup& setup)
{
    GraphicInfo info;
    const String& path = graphic.path().path;
    // The full path is shown only while the file is still on disk; otherwise just its name, as the
    // folder would mislead.
    info.filename = zarn::pathExists(path) ? path : zarn::fileName(path);
    info.resolution = zarn::translate(u"%0 x %1").arg(graphic.width()).arg(graphic.height()).str();
    info.size = zarn::formatBinarySize(graphic.dataSize());
    info.dither = graphic.isDithered() ? 1 : 0;

    const RCPtr<SetupItem>& item = graphic.item();
    // A graphic without a valid setup item has no referrers, so whereUsed stays empty and
    // collectInfo words it as unused.
    if (!item || !item->isValid())
        return info;
    std::vector<RCPtr<SetupItem>> entries;
    item->referrers(entries);
    std::vector<uint16_t> pages;
    std::vector<String> names;
    for (const RCPtr<SetupItem>& entry : entries) {
        if (!entry)
            continue;
        // The screen page is tried first, then the output channel, then the entry's own name, so a
        // reference inside a page counts for that page whatever else encloses it. Several uses on
        // one page add its number once.
        if (const RCPtr<SetupItem> page = entry->ancestorWithTid(TID_SCREEN_PAGES)) {
            uint16_t id = 0;
            page->getValueTP(VID_IDNUM, &id);
            if (std::find(pages.begin(), pages.end(), id) == pages.end())
                pages.push_back(id);
        } else if (const RCPtr<SetupItem> channel = entry->ancestorWithTid(TID_OUTPUT)) {
            names.push_back(imagesItemText(*channel, VID_NAME));
        } else {
            String name = imagesItemText(*entry, VID_NAME);
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        }
    }
    // Sorted by page number, before the numbers are turned into names, so the pages follow their
    // numbering and not the alphabet.
    std::sort(pages.begin(), pages.end());
    std::vector<String> parts;
    // Zero is the value id starts with, so a page that supplied no number is left out.
    for (uint16_t id : pages)
        if (id != 0)
            parts.push_back(setup.screen().pageName(id));
    std::sort(names.begin(), names.end(),
              [](const String& a, const String& b) { return a < b; });
    // Pages come before names: uses on pages 3 and 1 and in an entry called Horn give page 1's
    // name, page 3's name and Horn, joined by commas.
    parts.insert(parts.end(), names.begin(), names.end());
    info.whereUsed = String::join(parts, String(u","));
    return info;
}

GraphicInfo GraphicBitmapPanel::collectInfo() const
{
    GraphicInfo merged;
    if (model_ != nullptr && setup()) {
        for (int row : selectedRows()) {
            // The selection may still hold rows the model has just lost, so each one is checked
            // against the current count.
            if (row >= model_->rowCount(zarn::ModelIndex()))
                continue;
            const GuardedPtr<Graphic> graphic = model_->graphicAt(row);
            if (!graphic)
                continue;
            const GraphicInfo info = infoOf(*graphic, *setup());
            // An empty file name marks the first graphic taken, so this test has to come before
            // the names are merged below. Later ones are compared: 1, 1, 0 ends as 2, and 2 then
            // stays, because a single graphic reports only 0 or 1.
            if (merged.filename.empty())
                merged.dither = info.dither;
            else if (merged.dither != info.dither)
                merged.dither = 2;
            imagesMergeText(merged.filename, info.filename);
            imagesMergeText(merged.resolution, info.resolution);
            imagesMergeText(merged.size, info.size);
            imagesMergeText(merged.whereUsed, info.whereUsed);
        }
    }
    // Applies to an empty selection as well, since nothing was merged then either.
    if (merged.whereUsed.empty())
        merged.whereUsed = zarn::translate(u"[unused]").str();
    return merged;
}

void GraphicBitmapPanel::refreshDetails()
{
    // Marks the refresh for its whole duration, so that a dither change raised by setting the box
    // returns early in setDithering and is not written back to the setup.
    const zarn::ScopedFlag refreshing(refreshing_);
    const GraphicInfo info = collectInfo();
    filename_->ChangeValue(gw::toWx(info.filename));
    resolution_->ChangeValue(gw::toWx(info.resolution));
    size_->ChangeValue(gw::toWx(info.size));
    whereUsed_->ChangeValue(gw::toWx(info.whereUsed));
    dither_->Set3StateValue(info.dither == 0   ? wxCHK_UNCHECKED
                            : info.dither == 1 ? wxCHK_CHECKED
                                               : wxCHK_UNDETERMINED);
    updateButtons();
    wxBitmap bitmap;
    // The preview needs exactly one selected graphic with valid pixels. In all other cases the
    // bitmap stays empty, and passing it on clears the earlier picture.
    const std::vector<int> rows = selectedRows();
    if (rows.size() == 1 && model_ != nullptr)
        if (const GuardedPtr<Graphic> graphic = model_->graphicAt(rows.front()))
            if (graphic->bitmap().isValid())
                bitmap = wxBitmap(graphicImageToWx(graphic->bitmap()));
    preview_->setBitmap(bitmap);
}

void GraphicBitmapPanel::selectGraphic(const Graphic* graphic, bool scroll)
{
    if (model_ == nullptr || graphic == nullptr)
        return;
    // The cast is there only because the guarded pointer takes a non-const graphic; it is used for
    // the lookup alone.
    const zarn::ModelIndex index = model_->indexOfGraphic(GuardedPtr<Graphic>(const_cast<Graphic*>(graphic)));
    if (!index.isValid())
        return;
    list_->setSelectionFrom(zarn::ModelSelection(index), model_);
    if (scroll)
        list_->ensureBaseIndexVisible(index);
}

void GraphicBitmapPanel::setDithering()
{
    if (model_ == nullptr || refreshing_ || !setup())
        return;
    // The undetermined state counts as on, so a mixed selection left in that state is dithered
    // throughout.
    const bool flag = dither_->Get3StateValue() != wxCHK_UNCHECKED;
    // One scope spans the loop, so the whole selection is changed under a single undo entry.
    SetupUndoScope scope(*setup(), zarn::translate(u"Set graphic dithering mode").str());
    for (int row : selectedRows())
        if (const GuardedPtr<Graphic> graphic = model_->graphicAt(row))
            if (graphic->item())
                graphic->setDithered(flag);
}

void GraphicBitmapPanel::deleteAllUnused()
{
    if (model_ == nullptr || !setup())
        return;
    // Collected first and removed afterwards: removing items inside the index loop would shift the
    // group and skip neighbours.
    std::vector<RCPtr<SetupItem>> unused;
    if (const RCPtr<SetupItem> root = setup()->rootItem()) {
        // Looks through the setup's own bitmap group, not the selection or the rows of the list.
        if (const RCPtr<SetupGroup> group = root->group(TID_BITMAP, 0)) {
            for (int i = 0; i < group->size(); ++i)
                if (const RCPtr<SetupItem> item = group->item(i); item && item->isUnreferenced())
                    unused.push_back(item);
        }
    }
    // With nothing to delete, no undo scope is opened.
    if (!unused.empty()) {
        SetupUndoScope scope(*setup(), zarn::translate(u"Delete unused graphics").str());
        // Validity is tested at each item's turn, since removing an earlier one may have affected
        // it.
        for (const RCPtr<SetupItem>& item : unused)
            if (item->isValid())
                item->remove();
    }
    // Drops selected rows that no longer exist after the removal.
    list_->revalidateSelection();
}

void GraphicBitmapPanel::deleteSelected()
{
    if (model_ == nullptr || !setup())
        return;
    // Taken as guarded sources before the first removal, because row numbers shift as graphics
    // disappear. With rows 2 and 3 selected, removing row 2 would move the other graphic to row 2.
    const std::vector<GuardedPtr<GraphicSource>> sources = selectedSources();
    if (!sources.empty()) {
        SetupUndoScope scope(*setup(), zarn::translate(u"Delete graphics").str());
        for (const GuardedPtr<GraphicSource>& source : sources)
            if (source)
                if (const GuardedPtr<Graphic> graphic = source->graphicAt(0))
                    graphic->removeFromSetup();
    }
    list_->revalidateSelection();
}

void GraphicBitmapPanel::replaceSelected()
{
    const std::vector<int> rows = selectedRows();
    if (model_ == nullptr || !setup() || rows.size() != 1)
        return;
    const GuardedPtr<Graphic> graphic = model_->graphicAt(rows.front());
    if (!graphic)
        return;
    // The question starts from the graphic's present file; an empty answer ends the call with
    // nothing changed.
    const String path = openQuestion_(graphic->path().path);
    if (path.empty())
        return;
    // The file is read before anything is touched: an unreadable one leaves
    // the graphic, its rescale origin and the history as they were.
    try {
        // The result is dropped on purpose: the call serves to throw on an unreadable file.
        readImageFile(path);
    } catch (const zarn::Exception& error) {
        tell(error.message(), kImagesErrorBox);
        return;
    }
    try {
        // The graphic is tested again inside the step, as it is held only through a guarded
        // pointer.
        SetupUndoStep::run(*setup(), zarn::translate(u"Replace graphic").str(), [&](SetupUndoScope&) {
            if (graphic)
                graphic->setFileName(path);
        });
    } catch (const zarn::Exception& error) {
        tell(error.message(), kImagesErrorBox);
    }
}

void GraphicBitmapPanel::mergeSelected()
{
    if (model_ == nullptr || !setup())
        return;
    const std::vector<GuardedPtr<GraphicSource>> sources = selectedSources();
    if (sources.size() < 2)
        return;
    GraphicListModel choices(*model_);
    // The dialog offers only the selected graphics, so the target is one of those being merged.
    choices.assign(sources);
    auto* dialog = new GraphicPickerDialog(this, &choices, zarn::translate(u"Select Merge Graphic").str());
    const bool accepted = dialog->ShowModal() == wxID_OK;
    // Read before the dialog is destroyed, since the choice is held by the dialog. After a cancel
    // the target is empty and the check below ends the merge.
    const GuardedPtr<GraphicSource> target = accepted ? dialog->chosen() : GuardedPtr<GraphicSource>();
    dialog->Destroy();
    if (!target || !target->item())
        return;
    {
        SetupUndoScope scope(*setup(), zarn::translate(u"Merge graphics").str());
        const RCPtr<SetupItem> targetItem = target->item();
        for (const GuardedPtr<GraphicSource>& source : sources) {
            // The target itself is skipped: with A, B and C selected and B chosen, references to A
            // and C move to B, and then A and C are removed.
            if (!source || source.get() == target.get())
                continue;
            const GuardedPtr<Graphic> graphic = source->graphicAt(0);
            if (!graphic || !graphic->item())
                continue;
            std::vector<RCPtr<SetupItem>> entries;
            // The referrers are copied into a list first, because redirecting them changes the
            // very set being walked.
            graphic->item()->referrers(entries);
            for (const RCPtr<SetupItem>& entry : entries)
                if (entry && entry->isValid())
                    entry->updateReference(*targetItem);
            // Removed only after its references have moved, so that no entry is left pointing at a
            // deleted graphic.
            graphic->removeFromSetup();
        }
    }
    // Looked up after the removals, when the target's row may have changed.
    const zarn::ModelIndex index = model_->indexOfSource(target);
    if (index.isValid())
        list_->setSelectionFrom(zarn::ModelSelection(index), model_);
}

void GraphicBitmapPanel::importGraphic()
{
    if (model_ == nullptr || !setup())
        return;
    const String path = openQuestion_(String());
    if (path.empty())
        return;
    try {
        GuardedPtr<Graphic> graphic;
        {
            // The inner block closes the undo scope before the new graphic is selected, so
            // selecting it is not part of the edit.
            SetupUndoScope scope(*setup(), zarn::translate(u"Load graphic").str());
            graphic = loadGraphicFromFile(path, *setup(), this);
        }
        // An import that yields no graphic without throwing leaves the selection as it was.
        if (graphic)
            selectGraphic(graphic.get(), true);
    } catch (const zarn::Exception& error) {
        tell(error.message(), kImagesErrorBox);
    }
}

void GraphicBitmapPanel::exportSelected()
{
    if (model_ == nullptr)
        return;
    const std::vector<GuardedPtr<GraphicSource>> sources = selectedSources();
    if (sources.empty())
        return;
    String failures;
    // One graphic gets a save dialog with a free choice of name, several get a folder and keep
    // their own file names.
    if (sources.size() == 1) {
        const GuardedPtr<Graphic> graphic = sources.front()->graphicAt(0);
        const String chosen = saveQuestion_(graphic ? zarn::fileName(graphic->path().path) : String());
        if (chosen.empty())
            return;
        // The save dialog gave the name its extension before it asked about replacing.
        if (!graphic || !imagesSaveGraphic(*graphic, chosen))
            failures += chosen;
    } else {
        const String remembered = imagesRememberedFolder();
        // A remembered folder that no longer exists is dropped, and the dialog then opens without
        // a suggestion.
        const String folder = folderQuestion_(zarn::directoryExists(remembered) ? remembered : String());
        if (folder.empty())
            return;
        // Zero means that no answer applies to all yet. exportOne replaces it once the user ticks
        // that choice, and the value then carries over to the remaining files.
        int answer = 0;
        std::vector<String> written;
        bool cancelled = false;
        for (const GuardedPtr<GraphicSource>& source : sources) {
            // False from exportOne means cancel; a failed write returns true and is noted in
            // failures, so the other graphics still get their turn.
            if (source && !exportOne(*source, folder, answer, written, failures)) {
                cancelled = true;
                break;
            }
        }
        if (!failures.empty())
            tell(zarn::translate(u"File export failed").str(), kImagesErrorBox);
        // The count covers files really written: a cancel at the third of five, after two
        // successes, reads 2 of 5, followed by the two paths.
        if (cancelled) {
            // What was written before the cancel stays; the user is told so.
            String text = zarn::translate(u"Export cancelled: %0 of %1 graphics were written.")
                              .arg(static_cast<int>(written.size()))
                              .arg(static_cast<int>(sources.size()))
                              .str();
            for (const String& path : written)
                text += String(u"\n") + path;
            if (!failures.empty())
                tellFailures(failures);
            tell(text, kImagesInformationBox);
            return;
        }
    }
    if (!failures.empty())
        tellFailures(failures);
    else
        tell(zarn::translate(u"Export successful").str(), kImagesInformationBox);
}

// Returns true to go on with the next graphic, also after a skip or a failed write, and false only
// when the user cancels.
bool GraphicBitmapPanel::exportOne(GraphicSource& source, const String& folder, int& remembered,
                                   std::vector<String>& written, String& failures)
{
    const GuardedPtr<Graphic> graphic = source.graphicAt(0);
    // A graphic without a path is written as image.png. A second one then meets that file and goes
    // through the conflict question like any other.
    String name = graphic ? graphic->path().path : String();
    if (name.empty())
        name = u"image";
    // The extension first: the conflict is about the file that will be written.
    String target = imagesWithPng(zarn::joinPath(folder, zarn::fileName(name)));
    // Files written earlier in the same export count too, so two graphics of the same name from
    // different folders conflict here.
    if (zarn::pathExists(target)) {
        const msgbox::FileConflictPrompt prompt = msgbox::fileConflictPrompt(target);
        // A remembered answer is used without asking; the prompt is still built each time, because
        // its alternative path belongs to this target.
        int answer = remembered;
        if (answer == 0) {
            bool applyToAll = false;
            answer = msgbox::askFileConflict(prompt, this, &applyToAll);
            if (applyToAll)
                remembered = answer;
        }
        if (answer == msgbox::kSkipFile)
            return true;
        // Keeping both writes to the prompt's alternative path and replacing keeps the target.
        // Skip was handled above, so anything else is a cancel.
        if (answer == msgbox::kKeepBothFiles)
            target = prompt.alternativePath;
        else if (answer != msgbox::kReplaceFile)
            return false;
    }
    // A missing graphic counts as a failure under the name it would have had.
    if (graphic && imagesSaveGraphic(*graphic, target))
        written.push_back(target);
    else
        failures += target + u"\n";
    return true;
}

void GraphicBitmapPanel::tell(const String& text, long style)
{
    // While message boxes are suppressed, the text is recorded as the automation error and no box
    // waits for a click. This includes plain information such as a successful export.
    if (gw::messageBoxSuppressCount() != 0)
        msgbox::setAutomationLastError(text);
    else
        gw::AppMessageBox(text, style, this);
}

void GraphicBitmapPanel::tellFailures(const String& failures)
{
    const String text = zarn::translate(u"Graphic export failed:").str();
    // With boxes suppressed only the heading is recorded; the list of failed files goes to the
    // details box alone.
    if (gw::messageBoxSuppressCount() != 0) {
        msgbox::setAutomationLastError(text);
        return;
    }
    msgbox::AppMessageBoxWithDetails(text, failures, gw::singleOkChoice(String(), gw::Icon()));
}

} // namespace vantic::graphics
