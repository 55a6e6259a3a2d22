// The shared channel list over a setup of 2,000 user channels (one in ten
// predefined, names in mixed case), against a virtual wxListCtrl over the
// same names sorted alike (case ignored, ties in store order). Needs a
// display (the test command runs under Xvfb). Each step ends with the view
// repainted (Refresh, then Update, which paints at once):
//   TogglePredefined  "Show Predefined" switched and the list rebound | the
//                     predefined rows dropped or taken back, sorted again,
//                     the item count set
//   Resort            the header's sort turned round | the rows sorted the
//                     other way, the items refreshed
//   TypeToFind        a letter typed, the next matching row selected and
//                     scrolled to | the same search over the sorted names,
//                     the item selected, focused and scrolled to
// Before the cases run, both views are checked to show the same rows; each
// case checks where it ended (rows shown, the row found).

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

#include <channels/lists/ChannelListPanel.h>
#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/UnifiedChannelModel.h>

#include <opalite/Session.h>
#include <opalite5/Identifiers.h>
#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridKbdFindController.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/values/CheckBox.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {
namespace channellists {

const int kChannels = vantic::bench::scaled(2000, 60);
// Every tenth channel is predefined.
bool isPredefined(int i)
{
    return i % 10 == 3;
}

// Mixed case and a spread of first letters, so that both the caseless sort
// and type-to-find have work.
std::string channelName(int i)
{
    static const char* const kStems[] = {"oil", "Water", "brake", "Gear", "lambda", "Speed", "rpm", "Throttle",
                                         "fuel", "Clutch", "yaw", "Damper"};
    return std::string(kStems[i % 12]) + " " + std::to_string(i / 12) + (i % 2 ? "b" : "A");
}

zarn::String setupPath()
{
    static const zarn::String path = [] {
        const std::filesystem::path folder = vantic::bench::scratchFolder("channel-list-bench");
        std::filesystem::create_directories(folder);
        const zarn::String p = zarn::fromUtf8((folder / "lists.vx24.zvs").string());
        Opalite5::LegacySession session;
        OP5_appendItems(session.root(), 23, 1);
        OP5_ITEM setup = OP5_getItem(session.root(), 23, 0);
        OP5_appendItems(setup, TID_SOURCE, 1);
        OP5_ITEM input = OP5_getItem(setup, TID_SOURCE, 0);
        OP5_setUtf8(input, VID_NAME, "input");
        OP5_appendItems(setup, TID_OUTPUT, kChannels);
        const uint8_t predefined = 1;
        for (int i = 0; i < kChannels; ++i) {
            OP5_ITEM out = OP5_getItem(setup, TID_OUTPUT, i);
            OP5_setUtf8(out, VID_NAME, channelName(i).c_str());
            OP5_createReference(out, 1, VID_NAME, input);
            if (isPredefined(i))
                OP5_setValue(out, VID_PREDEFINED, &predefined, sizeof predefined);
        }
        session.saveToFile(p);
        return p;
    }();
    return path;
}

// The peer: the names in store order, shown through an index list.
class NameList final : public wxListCtrl {
public:
    NameList(wxWindow* parent, std::vector<wxString> names, std::vector<bool> predefined)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_THEME),
          names_(std::move(names)), keys_(names_.size()), predefined_(std::move(predefined))
    {
        for (size_t i = 0; i < names_.size(); ++i)
            keys_[i] = names_[i].Lower();
        AppendColumn("Channel", wxLIST_FORMAT_LEFT, 220);
        rebuild();
    }
    void setShowPredefined(bool on)
    {
        showPredefined_ = on;
        rebuild();
    }
    void setAscending(bool on)
    {
        ascending_ = on;
        sortRows();
        RefreshItems(0, static_cast<long>(rows_.size()) - 1);
    }
    // The next row after the focused one whose name begins with the letter.
    long findNext(wxChar letter) const
    {
        const wxString prefix = wxString(letter).Lower();
        const long count = static_cast<long>(rows_.size());
        const long start = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
        for (long step = 1; step <= count; ++step) {
            const long row = (start + step + count) % count;
            if (keys_[rows_[static_cast<size_t>(row)]].StartsWith(prefix))
                return row;
        }
        return -1;
    }
    wxString OnGetItemText(long item, long) const override { return names_[rows_[static_cast<size_t>(item)]]; }

private:
    void rebuild()
    {
        rows_.clear();
        for (size_t i = 0; i < names_.size(); ++i)
            if (showPredefined_ || !predefined_[i])
                rows_.push_back(i);
        sortRows();
        SetItemCount(static_cast<long>(rows_.size()));
    }
    void sortRows()
    {
        std::stable_sort(rows_.begin(), rows_.end(), [this](size_t a, size_t b) {
            const int order = keys_[a].compare(keys_[b]);
            return ascending_ ? order < 0 : order > 0;
        });
    }

    std::vector<wxString> names_;
    std::vector<wxString> keys_;
    std::vector<bool> predefined_;
    std::vector<size_t> rows_;
    bool showPredefined_ = true;
    bool ascending_ = true;
};

struct Windows {
    channels::ChannelPartsFactory factory;
    std::shared_ptr<SetupModel> setup;
    wxFrame* frame = nullptr;
    channels::ChannelListPanel* panel = nullptr;
    NameList* list = nullptr;
    long time = 0;
};

void repaint(wxWindow* window)
{
    window->Refresh();
    window->Update();
}

// The rows each view shows, top to bottom.
std::vector<wxString> shownByPanel(Windows& w)
{
    std::vector<wxString> rows;
    int first = -1, last = -1;
    w.panel->grid()->visibleRows(first, last);
    for (int row = std::max(first, 0); row <= last; ++row)
        rows.push_back(zarn::gui::wx::toWx(w.panel->sortProxy().text(zarn::ModelIndex(row, 0), zarn::kDisplayRole)));
    return rows;
}
std::vector<wxString> shownByList(Windows& w, size_t count)
{
    std::vector<wxString> rows;
    const long top = w.list->GetTopItem();
    for (long row = top; row < w.list->GetItemCount() && rows.size() < count; ++row)
        rows.push_back(w.list->OnGetItemText(row, 0));
    return rows;
}

// Both scrolled to their first row: the cases leave them wherever their
// last step went.
bool sameTopRows(Windows& w)
{
    w.panel->grid()->scrollTo(wxPoint(0, 0));
    repaint(w.panel->grid()->viewport());
    w.list->EnsureVisible(0);
    repaint(w.list);
    const std::vector<wxString> ours = shownByPanel(w);
    return !ours.empty() && ours == shownByList(w, ours.size());
}

Windows* windows()
{
    static Windows* made = []() -> Windows* {
        if (!vantic::bench::startWx())
            return nullptr;
        auto* w = new Windows;
        setupparts::SetupPartsFactory::install(&w->factory);
        w->setup = SetupModel::create(setupPath());
        if (!w->setup)
            return nullptr;
        std::vector<wxString> names;
        std::vector<bool> predefined;
        for (int i = 0; i < kChannels; ++i) {
            names.push_back(wxString::FromUTF8(channelName(i)));
            predefined.push_back(isPredefined(i));
        }
        w->frame = new wxFrame(nullptr, wxID_ANY, "channel lists", wxPoint(0, 0), wxSize(560, 640));
        w->panel = new channels::ChannelListPanel(w->frame, 0);
        w->panel->SetSize(0, 0, 260, 600);
        w->panel->setSetup(w->setup);
        w->list = new NameList(w->frame, std::move(names), std::move(predefined));
        w->list->SetSize(280, 0, 260, 560);
        w->frame->Show();
        vantic::bench::settleWindows(50);
        return w;
    }();
    return made;
}

Windows& shown()
{
    Windows* w = windows();
    vantic::bench::require(w != nullptr, "no display or no setup");
    static const bool checked = [w] {
        vantic::bench::require(w->panel->model() != nullptr &&
                                   w->panel->sortProxy().rowCount() == w->list->GetItemCount(),
                               "the views hold different row counts");
        vantic::bench::require(sameTopRows(*w), "the views show different rows");
        return true;
    }();
    (void)checked;
    return *w;
}

void PanelTogglePredefined(benchmark::State& state)
{
    Windows& w = shown();
    bool on = w.panel->showPredefinedBox()->GetValue();
    for (auto _ : state) {
        on = !on;
        w.panel->showPredefinedBox()->SetValue(on);
        w.panel->rebind();
        repaint(w.panel->grid()->viewport());
    }
    w.panel->showPredefinedBox()->SetValue(true);
    w.panel->rebind();
    vantic::bench::require(w.panel->sortProxy().rowCount() == kChannels, "the predefined rows did not come back");
}

void ListTogglePredefined(benchmark::State& state)
{
    Windows& w = shown();
    bool on = true;
    for (auto _ : state) {
        on = !on;
        w.list->setShowPredefined(on);
        repaint(w.list);
    }
    w.list->setShowPredefined(true);
    vantic::bench::require(w.list->GetItemCount() == kChannels && sameTopRows(w), "the lists differ after the toggle");
}

void PanelResort(benchmark::State& state)
{
    Windows& w = shown();
    bool ascending = true;
    for (auto _ : state) {
        ascending = !ascending;
        w.panel->sortProxy().setSort(0, ascending ? zarn::ModelSortMode::Ascending : zarn::ModelSortMode::Descending);
        repaint(w.panel->grid()->viewport());
    }
    w.panel->sortProxy().setSort(0, zarn::ModelSortMode::Ascending);
    repaint(w.panel->grid()->viewport());
}

void ListResort(benchmark::State& state)
{
    Windows& w = shown();
    bool ascending = true;
    for (auto _ : state) {
        ascending = !ascending;
        w.list->setAscending(ascending);
        repaint(w.list);
    }
    w.list->setAscending(true);
    repaint(w.list);
    vantic::bench::require(sameTopRows(w), "the lists differ after re-sorting");
}

const wxChar kLetters[] = {'G', 'r', 'W', 'o', 'D', 'b', 'S', 'y'};

void PanelTypeToFind(benchmark::State& state)
{
    Windows& w = shown();
    size_t next = 0;
    wxString found;
    for (auto _ : state) {
        const wxChar letter = kLetters[next++ % std::size(kLetters)];
        // Far enough apart that each letter starts a new search.
        w.time += 10000;
        w.panel->findController().handleKey(static_cast<int>(wxToupper(letter)), w.time);
        repaint(w.panel->grid()->viewport());
        state.PauseTiming();
        const auto selected = w.panel->selectedChannels();
        found = selected.size() == 1 ? zarn::gui::wx::toWx(selected.front()->name()) : wxString();
        vantic::bench::require(found.Lower().StartsWith(wxString(letter).Lower()), "type-to-find found no row");
        state.ResumeTiming();
    }
}

void ListTypeToFind(benchmark::State& state)
{
    Windows& w = shown();
    size_t next = 0;
    for (auto _ : state) {
        const wxChar letter = kLetters[next++ % std::size(kLetters)];
        const long row = w.list->findNext(letter);
        if (row >= 0) {
            w.list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            w.list->EnsureVisible(row);
        }
        repaint(w.list);
        state.PauseTiming();
        vantic::bench::require(row >= 0 && w.list->OnGetItemText(row, 0).Lower().StartsWith(wxString(letter).Lower()),
                               "the search found no row");
        state.ResumeTiming();
    }
}

} // namespace channellists
} // namespace

#define CHANNEL_LIST_BENCHMARK(name)                                                                             \
    BENCHMARK(channellists::name)->Name(#name)->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair)
CHANNEL_LIST_BENCHMARK(PanelTogglePredefined);
CHANNEL_LIST_BENCHMARK(ListTogglePredefined);
CHANNEL_LIST_BENCHMARK(PanelResort);
CHANNEL_LIST_BENCHMARK(ListResort);
CHANNEL_LIST_BENCHMARK(PanelTypeToFind);
CHANNEL_LIST_BENCHMARK(ListTypeToFind);

VANTIC_BENCH_RATIO_REAL("PanelTogglePredefined", "ListTogglePredefined", "channel list / wxListCtrl: show predefined");
VANTIC_BENCH_RATIO_REAL("PanelResort", "ListResort", "channel list / wxListCtrl: re-sort");
VANTIC_BENCH_RATIO_REAL("PanelTypeToFind", "ListTypeToFind", "channel list / wxListCtrl: type-to-find");
