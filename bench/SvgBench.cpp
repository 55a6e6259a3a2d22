// SVG icons: reading a document into AGG paths, and drawing it fitted into
// bitmaps of several sizes through zarn's SvgDrawing, against wxWidgets'
// own SVG rendering (wxBitmapBundle::FromSVG) of the same document. The
// drawing benchmarks need a display (run under xvfb-run); without one they
// report an error and the reading benchmark still runs.
//   xvfb-run -a zarn_svg_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstring>
#include <string>

#include "agg_svg_path_renderer.h"
#include "agg_svg_reader.h"
#include "zarn/gui/wx/icons/SvgDrawing.h"

namespace {

// Shapes, strokes, transforms and a group, as the program's icons use them.
const std::string kIcon = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <g transform="translate(0.5 0.5)" stroke-linecap="round" stroke-linejoin="round">
    <path d="M1.75 3.25 L14.25 3.25 L14.25 7.75 L1.75 7.75 Z" fill="none" stroke-width="1.5" stroke="#d8d8d8"/>
    <path d="M4.5 3.25 L4.5 5.25 M7 3.25 L7 6 M9.5 3.25 L9.5 5.25" fill="none" stroke-width="1.5" stroke="#d8d8d8"/>
    <circle cx="12" cy="10.25" r="1.5" fill="none" stroke-width="1.5" stroke="#6fa8e8"/>
    <path d="M9.25 15 C9.25 13 10.5 12.25 12 12.25 C13.5 12.25 14.75 13 14.75 15" fill="#6fa8e8"/>
    <rect x="1" y="10" width="6" height="4" rx="1" fill="#e8a86f"/>
  </g>
</svg>)svg";

bool startWx()
{
    static const bool started = [] {
        wxApp::SetInstance(new wxApp);
        static int argc = 1;
        static char name[] = "zarn_svg_bench";
        static char* argv[] = {name, nullptr};
        return wxEntryStart(argc, argv);
    }();
    return started;
}

wxBitmap clearBitmap(int size)
{
    wxImage image(size, size);
    image.InitAlpha();
    std::memset(image.GetAlpha(), 0, size_t(size) * size_t(size));
    return wxBitmap(image, 32);
}

void ReadDocument(benchmark::State& state)
{
    for (auto _ : state) {
        agg::svg::path_renderer paths;
        agg::svg::svg_reader reader(paths);
        reader.parse(kIcon);
        benchmark::DoNotOptimize(reader.viewBox());
    }
}
BENCHMARK(ReadDocument);

void SvgDrawingLoadAndRender(benchmark::State& state)
{
    if (!startWx()) {
        state.SkipWithError("no display");
        return;
    }
    const int size = int(state.range(0));
    for (auto _ : state) {
        auto drawing = zarn::gui::wx::SvgDrawing::create();
        drawing->load(kIcon);
        wxBitmap bitmap = clearBitmap(size);
        drawing->render(bitmap, wxRect(0, 0, size, size), 1.0);
        benchmark::DoNotOptimize(bitmap.GetWidth());
    }
}
BENCHMARK(SvgDrawingLoadAndRender)->Arg(16)->Arg(48)->Arg(256);

void WxFromSvg(benchmark::State& state)
{
    if (!startWx()) {
        state.SkipWithError("no display");
        return;
    }
    const int size = int(state.range(0));
    for (auto _ : state) {
        std::string text = kIcon;  // the parser writes into its input
        const wxBitmap bitmap = wxBitmapBundle::FromSVG(text.data(), wxSize(size, size)).GetBitmap(wxSize(size, size));
        benchmark::DoNotOptimize(bitmap.GetWidth());
    }
}
BENCHMARK(WxFromSvg)->Arg(16)->Arg(48)->Arg(256);

} // namespace

BENCHMARK_MAIN();
