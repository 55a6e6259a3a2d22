/*
 * Shows the all-screens entry and a document's pages in a grid, with a check box that reveals
 * pages of default content. Rows pass from the library source through model_ and filter_ to the
 * grid, so a grid row is a filtered row and must be mapped back before model_ is asked about it.
 * create() builds the widgets once, while setSetup() can be called again to change the document
 * or, with null, to clear it.
 */
#include <screens/library/ScreensListGridUI.h>

#include <screens/library/ScreenLibraryModelRenderer.h>
#include <screens/library/ScreensListGridLibrarySource.h>

#include <setup/document/Setup.h>

#include <wx/sizer.h>

#include <limits>
#include <stdexcept>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/gui/wx/core/Dpi.h"

namespace gw = zarn::gui::wx;

namespace {

constexpr int kListRowHeight = 40;
// Both scroll bars and the theme's border: the 32-bit style 0xd0000000
// (wxVSCROLL is a negative int, so a long holds it sign-extended).
constexpr long kGridStyle = wxVSCROLL | wxHSCROLL | wxBORDER_THEME;
static_assert((static_cast<unsigned long>(kGridStyle) & 0xffffffffu) == 0xd0000000u);

} // namespace

ScreensListGridUI::ScreensListGridUI() = default;

ScreensListGridUI::~ScreensListGridUI()
{
    // The grid may outlive this object in its host: it lets go of the filter first.
    if (gw::ModelGridAuto* grid = grid_.get())
        grid->detachModel();
    filter_.setSource(nullptr);
}

wxBoxSizer* ScreensListGridUI::create(wxWindow* host)
{
    // Throws if either widget pointer is still set from an earlier call.
    if (grid_.get() != nullptr || showUnusedBox_.get() != nullptr)
        throw std::logic_error("ScreensListGridUI::create already called");
    auto* grid = new gw::ModelGridAuto(host, kGridStyle);
    auto* box = new gw::CheckBox(host, zarn::translate(u"Show Unused Screens").str());
    grid_ = grid;
    showUnusedBox_ = box;

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, wxSizerFlags(1).Expand());
    sizer->Add(box, wxSizerFlags(0).Expand());

    // One click may raise both signals. The handler just reads the box's current state, so running
    // it twice gives the same result.
    box->clicked.connect(this, [this](bool) { onShowUnusedChanged(); });
    box->changed.connect(this, [this](bool) { onShowUnusedChanged(); });

    grid->setCellRenderer(zarn::RCPtr<gw::GridCellRenderer>(new ScreenLibraryModelRenderer(grid)));
    grid->setRowHeightFromFont(false);
    grid->setRowHeight(float(gw::scaleByDpi(grid, kListRowHeight)));

    grid->setModel(&filter_);
    filter_.setFilter([this](const zarn::Model*, int row) { return hidesRow(row); });
    selectAllScreensRow();
    onShowUnusedChanged();
    return sizer;
}

void ScreensListGridUI::setSetup(std::shared_ptr<Setup> document)
{
    // The filter lets go of the old model before that model is destroyed.
    filter_.setSource(nullptr);
    model_.reset();
    if (!document)
        return;
    auto source = std::make_shared<ScreensListGridLibrarySource>(gw::CacheContext::instance(), std::move(document));
    model_ = std::make_unique<ScreenLibraryModel>(std::move(source));
    // Attached only once model_ is set, because hidesRow() hides all rows while model_ is null.
    filter_.setSource(model_.get());
    selectAllScreensRow();
}

std::vector<uint16_t> ScreensListGridUI::selectedPages() const
{
    std::vector<uint16_t> pages;
    const gw::ModelGridAuto* grid = grid_.get();
    if (grid == nullptr || !model_)
        return pages;
    for (const int row : grid->selection().uniqueRows()) {
        // With pages 1, 2 and 3 and page 2 hidden, grid row 2 maps to source row 3, which is page
        // 3; unmapped, it would give page 2.
        const zarn::ModelIndex source = filter_.mapToSource(zarn::ModelIndex(row, 0));
        if (!source.isValid())
            continue;
        if (const std::shared_ptr<ScreenLibraryItem> item = model_->item(source.row()))
            pages.push_back(item->pageEntry().page);
    }
    return pages;
}

void ScreensListGridUI::selectAllScreensRow()
{
    if (gw::ModelGridAuto* grid = grid_.get())
        grid->select(zarn::ModelSelection(zarn::ModelIndex(0, std::numeric_limits<int>::max())));
}

void ScreensListGridUI::onShowUnusedChanged()
{
    const gw::CheckBox* box = showUnusedBox_.get();
    // Hiding while the box is clear; setEnabled filters every row again.
    filter_.setEnabled(box == nullptr || !box->GetValue());
}

bool ScreensListGridUI::hidesRow(int sourceRow) const
{
    if (!model_)
        return true;
    // The all-screens entry stays visible whatever its content, so grid row 0 is that entry
    // whenever there is a model, as selectAllScreensRow() expects.
    if (sourceRow == 0)
        return false;
    const std::shared_ptr<ScreenLibraryItem> item = model_->item(sourceRow);
    return !item || item->isDefaultContent();
}
