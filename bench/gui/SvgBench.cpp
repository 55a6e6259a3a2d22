// SVG icons: reading a document into AGG paths, and drawing it fitted into
// bitmaps of several sizes through zarn's SvgDrawing, against wxWidgets'
// own SVG rendering (wxBitmapBundle::FromSVG) of the same document. The
// drawing benchmarks need a display (run under xvfb-run); without one they
// report an error.
//   xvfb-run -a bench_gui --benchmark_filter=ReadDocument\|Svg

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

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

using vantic::bench::startWx;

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
BENCHMARK(ReadDocument)->Apply(vantic::bench::fair);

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
BENCHMARK(SvgDrawingLoadAndRender)->Arg(16)->Arg(48)->Arg(256)->Apply(vantic::bench::fair);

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
BENCHMARK(WxFromSvg)->Arg(16)->Arg(48)->Arg(256)->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO("SvgDrawingLoadAndRender/16", "WxFromSvg/16", "SVG icon at 16 px");
VANTIC_BENCH_RATIO("SvgDrawingLoadAndRender/48", "WxFromSvg/48", "SVG icon at 48 px");
VANTIC_BENCH_RATIO("SvgDrawingLoadAndRender/256", "WxFromSvg/256", "SVG icon at 256 px");
