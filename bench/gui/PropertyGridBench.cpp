// The property grid against wxPropertyGrid holding the same properties: 2,000
// text properties in 20 categories, filled and the first page drawn. Needs a
// display (run it under xvfb-run -a -s "-screen 0 1920x1080x24").
//   FillAndFirstPaint  the model cleared and refilled, the grid's rows rebuilt
//                      and its first page painted | the property grid cleared,
//                      the same categories and properties appended, painted
// After each case the first row shown is the first category.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/properties/PropertyGridPanel.h"
#include "zarn/property/TProperty.h"

namespace {

// Fills two grids that stand side by side in one frame, made on first use and kept for both
// benchmarks. Each iteration clears one grid, adds every category and property again and forces a
// paint before it ends. On zarn's side the properties read and write the shared strings through
// references, while wxPropertyGrid is handed converted text. The checks on the contents run after
// the timed loop.
const int kProperties = vantic::bench::scaled(2000, 40);
// Integer division by this gives the category: property 250 goes into category 2.
constexpr int kPerCategory = 100;

// The properties made by fillOurs hold references into values, so the vector must not be resized
// once they exist.
struct PropertyGridWindows {
    wxFrame* frame = nullptr;
    zarn::gui::wx::SimplePropertyPanel* ours = nullptr;
    wxPropertyGrid* theirs = nullptr;
    std::vector<zarn::String> values;
};

// Returns null after marking the benchmark as skipped, and the caller must then return without
// entering its loop.
PropertyGridWindows* propertyGridWindows(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return nullptr;
    }
    // The initialiser runs only on the first call that gets past the display check; later calls
    // return the same windows.
    static PropertyGridWindows* made = [] {
        auto* w = new PropertyGridWindows;
        w->values.resize(static_cast<std::size_t>(kProperties));
        for (int i = 0; i < kProperties; ++i)
            w->values[static_cast<std::size_t>(i)] = zarn::String("value " + std::to_string(i));
        w->frame = new wxFrame(nullptr, wxID_ANY, wxS("properties"), wxPoint(0, 0), wxSize(1000, 700));
        w->ours = new zarn::gui::wx::SimplePropertyPanel(w->frame);
        w->ours->SetSize(0, 0, 480, 680);
        w->theirs = new wxPropertyGrid(w->frame, wxID_ANY, wxPoint(500, 0), wxSize(480, 680));
        w->frame->Show();
        vantic::bench::settleWindows(50);
        return w;
    }();
    return made;
}

std::string propertyBenchName(int i)
{
    return "Property " + std::to_string(i);
}

void fillOurs(PropertyGridWindows& w)
{
    zarn::PropertyModel& model = w.ours->model();
    model.clear();
    zarn::PropertyCategory* category = nullptr;
    for (int i = 0; i < kProperties; ++i) {
        // True at 0, 100, 200 and so on. As it holds for the first property, category is set
        // before anything is added to it.
        if (i % kPerCategory == 0) {
            const std::string n = std::to_string(i / kPerCategory);
            category = model.category(zarn::String("c" + n), zarn::String("Category " + n));
        }
        // The lambdas below capture this reference, not a copy, so they depend on w.values staying
        // in place after this function returns.
        zarn::String& value = w.values[static_cast<std::size_t>(i)];
        model.addProperty(zarn::PropertyPtr(new zarn::TProperty<zarn::String>(
                              zarn::makePropertyDescription(zarn::String("p" + std::to_string(i)),
                                                            zarn::String(propertyBenchName(i)), zarn::String()),
                              [&value] { return value; }, [&value](const zarn::String& v) { value = v; })),
                          category);
    }
    // Called once, after the model is complete, so the loop above asks for no refresh per
    // property.
    w.ours->refresh();
    wxWindow* view = w.ours->grid().viewport();
    // Refresh only marks the area as needing paint. Update paints it at once, which keeps the
    // drawing inside the timed iteration.
    view->Refresh();
    view->Update();
}

void fillTheirs(PropertyGridWindows& w)
{
    wxPropertyGrid& grid = *w.theirs;
    // Holds back redrawing while the rows are appended. The matching Thaw has to come before the
    // final Update, or nothing would be painted.
    grid.Freeze();
    grid.Clear();
    for (int i = 0; i < kProperties; ++i) {
        if (i % kPerCategory == 0) {
            const std::string n = std::to_string(i / kPerCategory);
            // An appended category becomes the current one, so the properties appended after it
            // fall under it without naming it.
            grid.Append(new wxPropertyCategory(wxString("Category " + n), wxString("c" + n)));
        }
        // The label comes first, then the name. The name, such as "p7", is what the lookup after
        // the benchmark uses.
        grid.Append(new wxStringProperty(wxString(propertyBenchName(i)), wxString("p" + std::to_string(i)),
                                         zarn::gui::wx::toWx(w.values[static_cast<std::size_t>(i)])));
    }
    grid.Thaw();
    grid.Refresh();
    grid.Update();
}

void OursPropertyGridFill(benchmark::State& state)
{
    PropertyGridWindows* w = propertyGridWindows(state);
    if (w == nullptr)
        return;
    for (auto _ : state)
        fillOurs(*w);
    // One row for each property and one for each category, with the category count rounded up:
    // 2000 properties give 2000 + 2099 / 100 = 2020 rows, and 40 give 40 + 139 / 100 = 41.
    vantic::bench::require(w->ours->grid().rowAxis().count() == kProperties + (kProperties + kPerCategory - 1) / kPerCategory,
                           "the property grid does not show every row");
    vantic::bench::require(w->ours->grid().cellText(0, 0) == zarn::String("Category 0"),
                           "the property grid does not start with the first category");
}

void WxPropertyGridFill(benchmark::State& state)
{
    PropertyGridWindows* w = propertyGridWindows(state);
    if (w == nullptr)
        return;
    for (auto _ : state)
        fillTheirs(*w);
    // The flag takes categories into the walk, so the first item can be the category itself and
    // not its first property.
    const wxPGProperty* first = static_cast<wxPropertyGridInterface*>(w->theirs)->GetFirst(wxPG_ITERATE_ALL);
    vantic::bench::require(first != nullptr && first->GetLabel() == wxS("Category 0"),
                           "wxPropertyGrid does not start with the first category");
    // Looks up the last name added, "p1999" for 2000 properties, which shows that the fill ran to
    // its end.
    vantic::bench::require(w->theirs->GetPropertyByName(wxString("p" + std::to_string(kProperties - 1))) != nullptr,
                           "wxPropertyGrid does not hold every property");
}

BENCHMARK(OursPropertyGridFill)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(WxPropertyGridFill)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("OursPropertyGridFill", "WxPropertyGridFill", "property grid / wxPropertyGrid: fill");

} // namespace
