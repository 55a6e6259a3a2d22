// The property form against wxPropertyGrid holding the same properties: 200
// real-valued properties in 10 categories, shown and drawn in place of the
// last set, as a new selection shows its properties. The form makes the live
// editors of the rows in view (the others when they scroll into view); the
// grid builds rows and one editor for the selected row only, which is the
// work its users see as "show the page". Both are timed in real time, to the
// end of the drawing. Needs a display (run it under
// xvfb-run -a -s "-screen 0 1920x1080x24").
//   FirstPaint  a fresh model given to the form in place of the last one
//               (whose controls go), laid out and drawn | the grid cleared,
//               filled with the same categories and values, drawn

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/properties/EditorBinding.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyModel.h"

namespace {

const int kFormProperties = vantic::bench::scaled(200, 20);
constexpr int kFormCategories = 10;

using FormBenchBase =
    zarn::PropertyBase2<zarn::IntToType<1>, double, zarn::gui::wx::EditorPolicy<zarn::RealPropertyPolicy>>;

std::string formBenchKey(int i)
{
    return "value" + std::to_string(i);
}

// Fills the model with the properties over values, in kFormCategories categories.
void fillFormBenchModel(zarn::PropertyModel& model, std::vector<double>& values)
{
    for (int i = 0; i < kFormProperties; ++i) {
        const int c = i % kFormCategories;
        zarn::PropertyCategory* category =
            model.category(zarn::fromUtf8("c" + std::to_string(c)), zarn::fromUtf8("Category " + std::to_string(c)));
        double* value = &values[static_cast<size_t>(i)];
        auto getter = [value] { return *value; };
        auto setter = [value](const double& v) { *value = v; };
        using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
        const std::string key = formBenchKey(i);
        auto info = std::make_shared<zarn::PropInfo>(key, zarn::fromUtf8(key), u"", u"", u"");
        model.addProperty(zarn::PropertyPtr(new zarn::Property2<FormBenchBase, Accessor>(
                              info, zarn::RealPropertyPolicy{}, Accessor{getter, setter})),
                          category);
    }
}

wxFrame* formBenchFrame(const char* title)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(480, 800));
    frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    frame->Show();
    return frame;
}

void PropertyFormFirstPaint(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return;
    }
    wxFrame* frame = formBenchFrame("property form");
    auto* form = new zarn::gui::wx::PropertyForm(frame);
    frame->GetSizer()->Add(form, 1, wxEXPAND);
    std::vector<double> values(static_cast<size_t>(kFormProperties), 1.5);
    size_t rows = 0;
    size_t made = 0;
    auto shown = std::make_unique<zarn::PropertyModel>();
    fillFormBenchModel(*shown, values);
    form->setModel(shown.get());
    frame->Layout();
    form->Update();
    for (auto _ : state) {
        auto model = std::make_unique<zarn::PropertyModel>();
        fillFormBenchModel(*model, values);
        form->setModel(model.get());
        frame->Layout();
        form->Update();
        state.PauseTiming();
        rows = 0;
        for (const auto& group : form->groups())
            rows += group->rows.size();
        made = form->madeRows();
        shown = std::move(model);
        state.ResumeTiming();
    }
    if (rows != static_cast<size_t>(kFormProperties))
        state.SkipWithError("the form did not show every property");
    if (made == 0 || made > rows)
        state.SkipWithError("the form made no editor for the rows in view");
    form->setModel(nullptr);
    frame->Destroy();
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["editors"] = static_cast<double>(made);
}
BENCHMARK(PropertyFormFirstPaint)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void WxPropertyGridFormFirstPaint(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return;
    }
    wxFrame* frame = formBenchFrame("wxPropertyGrid");
    auto* grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxPG_DEFAULT_STYLE);
    frame->GetSizer()->Add(grid, 1, wxEXPAND);
    unsigned rows = 0;
    for (auto _ : state) {
        grid->Clear();
        std::vector<wxPGProperty*> categories;
        for (int c = 0; c < kFormCategories; ++c)
            categories.push_back(grid->Append(new wxPropertyCategory(wxString::Format("Category %d", c))));
        for (int i = 0; i < kFormProperties; ++i)
            grid->AppendIn(categories[static_cast<size_t>(i % kFormCategories)],
                           new wxFloatProperty(formBenchKey(i), formBenchKey(i), 1.5));
        frame->Layout();
        grid->Update();
        rows = grid->GetRoot()->GetChildCount();
    }
    if (rows != static_cast<unsigned>(kFormCategories))
        state.SkipWithError("the grid did not show every category");
    frame->Destroy();
}
BENCHMARK(WxPropertyGridFormFirstPaint)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO_REAL("PropertyFormFirstPaint", "WxPropertyGridFormFirstPaint",
                        "property form: 200 properties shown");
