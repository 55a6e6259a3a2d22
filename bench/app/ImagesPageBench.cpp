// The Images page over 500 stored graphics, its thumbnail list scrolled from
// the first row to the last one row at a time; each step is timed to the end
// of the list's repaint, and the median and 95th percentile of a step are
// reported as counters. Both sides are timed in real time: a step waits for
// the toolkit's painting.
//   ImagesPage/Scroll      the page's thumbnail list: the scroll, and the
//                          cells drawn by the graphic renderer from the
//                          thumbnail cache
//   wxScrolled/DrawBitmap  a plain wxScrolledWindow of the list's size that
//                          draws the same thumbnails, fetched once, with
//                          wxDC::DrawBitmap at the same places
// Before timing, the first screenful of both is read back from the screen
// and every thumbnail's pixels must be equal; no step may make a graphic
// source or a thumbnail anew (that is, decode or scale an image).

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"
#include "ProgramApp.h"
#include "StepTimes.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicGrid.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/graphics/GraphicThumbnailWx.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "document/DocumentParts.h"
#include "graphics/GraphicBitmapPanel.h"
#include "help/HelpIdentifiers.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/cache/CacheContextDefault.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/image/RgbaImage.h"

#include <memory>
#include <string>
#include <vector>

namespace {

const int kImagesPageGraphics = vantic::bench::scaled(500, 12);
const wxSize kImagesPageClient(720, 560);

zarn::image::RgbaImage imagesPagePicture(int n)
{
    // Larger than a cell, so that every cell shows a scaled thumbnail.
    const int width = 160 + (n % 5) * 16;
    const int height = 120 + (n % 3) * 12;
    // Opaque, so that the pixels compared do not depend on the background.
    zarn::image::RgbaImage image(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint8_t(x + n), uint8_t(y * 2 + n), uint8_t(n * 7), 255);
    return image;
}

// The setup with its graphics, the page over it in a frame, the thumbnail cache.
struct ImagesPageDocument {
    ProgramDocumentParts parts;
    zarn::CommandHistory history;
    std::unique_ptr<zarn::gui::wx::CacheContextDefault> cache;
    std::shared_ptr<SetupModel> setup;
    GraphicModel* model = nullptr;
    wxFrame* frame = nullptr;
    vantic::graphics::GraphicBitmapPanel* page = nullptr;

    ImagesPageDocument()
    {
        cache = std::make_unique<zarn::gui::wx::CacheContextDefault>(
            zarn::fromUtf8(vantic::bench::scratchFolder("images-page").string()), 0, 0);
        zarn::gui::wx::CacheContext::setInstance(cache.get());
        setupparts::SetupPartsFactory::install(&parts);
        setup = SetupModel::createNew(12);
        vantic::bench::require(setup != nullptr, "setup made");
        model = dynamic_cast<GraphicModel*>(&setup->graphicModel());
        vantic::bench::require(model != nullptr, "graphic model");
        {
            SetupUndoSuspension quiet(*setup);
            for (int n = 0; n < kImagesPageGraphics; ++n)
                model->addSource(Graphic::newFromBitmap(*setup, zarn::fromUtf8("graphic-" + std::to_string(n) + ".png"),
                                                        imagesPagePicture(n)));
        }
        vantic::bench::require(model->rowCount(zarn::ModelIndex()) == kImagesPageGraphics, "graphics stored");
        vantic::help::registerHelpIdentifiers();
        frame = new wxFrame(nullptr, wxID_ANY, "Images page", wxPoint(20, 20));
        frame->SetClientSize(kImagesPageClient);
        page = new vantic::graphics::GraphicBitmapPanel(frame);
        page->SetSize(kImagesPageClient);
        page->setSetup(setup);
        frame->Show();
        vantic::bench::settleWindows(6);
        setupparts::SetupPartsFactory::install(nullptr);
    }

    GraphicGrid& list() const { return *page->list(); }
    wxWindow& viewport() const { return *list().viewport(); }
};

ImagesPageDocument& imagesPageDocument()
{
    static ImagesPageDocument* document = new ImagesPageDocument();
    return *document;
}

// What both sides draw in a cell: the renderer's content rectangle, and the
// thumbnail centred in it.
wxRect imagesPageContent(const wxWindow& window, wxRect cell)
{
    return cell.Deflate(zarn::gui::wx::scaleByDpi(&window, 5));
}

// A plain scrolled window that draws the thumbnails of the page's list,
// fetched once, at the list's cell places.
class ImagesPagePeerWindow : public wxScrolledWindow {
public:
    ImagesPagePeerWindow(wxWindow* parent, const ImagesPageDocument& document)
        : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, document.viewport().GetClientSize(), wxVSCROLL)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetBackgroundColour(document.viewport().GetBackgroundColour());
        GraphicGrid& list = document.list();
        // The list's cell places at the top: its first cell and its row pitch.
        list.scrollTo(wxPoint(0, 0));
        cell_ = list.cellRect(0, 0);
        rowHeight_ = list.cellRect(1, 0).y - cell_.y;
        const wxRect content = imagesPageContent(*this, cell_);
        for (int row = 0; row < kImagesPageGraphics; ++row) {
            const zarn::GuardedPtr<Graphic> graphic = document.model->graphicAt(row);
            thumbnails_.push_back(graphicThumbnail(*graphic, content.width, content.height));
        }
        SetScrollRate(0, 1);
        SetVirtualSize(cell_.GetRight() + 1, cell_.y + rowHeight_ * kImagesPageGraphics);
        Bind(wxEVT_PAINT, &ImagesPagePeerWindow::onPaint, this);
    }

    int rowHeight() const noexcept { return rowHeight_; }
    const wxBitmap& thumbnail(int row) const { return thumbnails_.at(static_cast<size_t>(row)); }

private:
    void onPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        DoPrepareDC(dc);
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        int top = 0;
        GetViewStart(nullptr, &top);
        const int first = std::max(0, top / rowHeight_);
        const int last = std::min(kImagesPageGraphics - 1, (top + GetClientSize().y) / rowHeight_);
        for (int row = first; row <= last; ++row) {
            const wxBitmap& thumbnail = thumbnails_[static_cast<size_t>(row)];
            const wxRect content =
                imagesPageContent(*this, wxRect(cell_.x, cell_.y + row * rowHeight_, cell_.width, cell_.height));
            dc.DrawBitmap(thumbnail, content.x + (content.width - thumbnail.GetWidth()) / 2,
                          content.y + (content.height - thumbnail.GetHeight()) / 2, true);
        }
    }

    std::vector<wxBitmap> thumbnails_;
    wxRect cell_;
    int rowHeight_ = 1;
};

struct ImagesPagePeer {
    wxFrame* frame = nullptr;
    ImagesPagePeerWindow* window = nullptr;

    explicit ImagesPagePeer(const ImagesPageDocument& document)
    {
        // Beside the page, so that neither covers the other on the screen.
        frame = new wxFrame(nullptr, wxID_ANY, "Scrolled thumbnails", wxPoint(kImagesPageClient.x + 60, 20));
        frame->SetClientSize(document.viewport().GetClientSize());
        window = new ImagesPagePeerWindow(frame, document);
        window->SetSize(frame->GetClientSize());
        frame->Show();
        vantic::bench::settleWindows(6);
    }
};

wxImage imagesPageScreen(wxWindow& window)
{
    window.Refresh();
    window.Update();
    vantic::bench::settleWindows(4);
    const wxSize size = window.GetClientSize();
    wxBitmap bitmap(size, 24);
    wxMemoryDC memory(bitmap);
    wxClientDC screen(&window);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// The first screenful's thumbnails are the same pixels on both sides.
void imagesPageCompare(ImagesPageDocument& document, ImagesPagePeer& peer)
{
    document.list().scrollTo(wxPoint(0, 0));
    peer.window->Scroll(0, 0);
    const wxImage ours = imagesPageScreen(document.viewport());
    const wxImage theirs = imagesPageScreen(*peer.window);
    int compared = 0;
    for (int row = 0; row < kImagesPageGraphics; ++row) {
        const wxRect cell = document.list().cellRect(row, 0);
        if (cell.GetBottom() >= ours.GetHeight())
            break;
        const wxRect content = imagesPageContent(document.viewport(), cell);
        const wxSize size = peer.window->thumbnail(row).GetSize();
        const wxRect shown(content.x + (content.width - size.x) / 2, content.y + (content.height - size.y) / 2, size.x,
                           size.y);
        for (int y = shown.y; y <= shown.GetBottom() && y < theirs.GetHeight(); ++y)
            for (int x = shown.x; x <= shown.GetRight() && x < theirs.GetWidth(); ++x) {
                const bool same = ours.GetRed(x, y) == theirs.GetRed(x, y) &&
                                  ours.GetGreen(x, y) == theirs.GetGreen(x, y) &&
                                  ours.GetBlue(x, y) == theirs.GetBlue(x, y);
                vantic::bench::require(same, "thumbnail pixel " + std::to_string(x) + "," + std::to_string(y) +
                                                 " of row " + std::to_string(row) + " differs");
            }
        ++compared;
    }
    vantic::bench::require(compared > 0, "a thumbnail on the first screen");
}

// The source (and so the decoded graphic) of every row.
std::vector<const GraphicSource*> imagesPageSources(const ImagesPageDocument& document)
{
    std::vector<const GraphicSource*> sources;
    for (int row = 0; row < kImagesPageGraphics; ++row)
        sources.push_back(document.model->sourceAt(row).get());
    return sources;
}

// The peer, made once and checked against the page's first screenful.
ImagesPagePeer& imagesPagePeer(ImagesPageDocument& document)
{
    static ImagesPagePeer* peer = [&] {
        auto* made = new ImagesPagePeer(document);
        imagesPageCompare(document, *made);
        return made;
    }();
    return *peer;
}

void BM_ImagesPage_Scroll(benchmark::State& state)
{
    if (!vantic::bench::startProgramApp("bench_images_page")) {
        state.SkipWithError("no display");
        return;
    }
    ImagesPageDocument& document = imagesPageDocument();
    imagesPagePeer(document);
    const std::vector<const GraphicSource*> before = imagesPageSources(document);
    const size_t cached = document.model->cachedCount();
    const int rowHeight = document.list().cellRect(0, 0).height;
    vantic::bench::StepTimes steps{static_cast<size_t>(kImagesPageGraphics)};
    for (auto _ : state) {
        for (int row = 0; row < kImagesPageGraphics; ++row)
            steps.time([&] {
                document.list().scrollTo(wxPoint(0, row * rowHeight));
                document.viewport().Update();
            });
    }
    // Every source and graphic made before stayed; none was made for a repaint.
    vantic::bench::require(imagesPageSources(document) == before && document.model->cachedCount() == cached,
                           "no graphic made again while scrolling");
    steps.report(state);
    state.counters["graphics"] = kImagesPageGraphics;
}

void BM_ImagesPage_Peer(benchmark::State& state)
{
    if (!vantic::bench::startProgramApp("bench_images_page")) {
        state.SkipWithError("no display");
        return;
    }
    ImagesPageDocument& document = imagesPageDocument();
    ImagesPagePeer* peer = &imagesPagePeer(document);
    const int rowHeight = peer->window->rowHeight();
    vantic::bench::StepTimes steps{static_cast<size_t>(kImagesPageGraphics)};
    for (auto _ : state) {
        for (int row = 0; row < kImagesPageGraphics; ++row)
            steps.time([&] {
                peer->window->Scroll(0, row * rowHeight);
                peer->window->Update();
            });
    }
    steps.report(state);
    state.counters["graphics"] = kImagesPageGraphics;
}

} // namespace

static const bool imagesPageBenchmarksRegistered = [] {
    for (auto* bench : {benchmark::RegisterBenchmark("ImagesPage/Scroll", BM_ImagesPage_Scroll),
                        benchmark::RegisterBenchmark("wxScrolled/DrawBitmap", BM_ImagesPage_Peer)})
        bench->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);
    return true;
}();

VANTIC_BENCH_RATIO_REAL("ImagesPage/Scroll", "wxScrolled/DrawBitmap", "Images page scrolled through 500 graphics");
