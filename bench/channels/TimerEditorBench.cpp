// The timer page refilled for each of 200 performance timers, against SQLite
// in memory holding the same timer values, each timer's values read by one
// indexed select and set into plain wx text boxes. Before the cases run, the
// page and the peer are checked to show the same values for every timer. Both
// sides are timed in real time; the median and 95th percentile of one
// timer's refill are reported as counters (a refill stays within a frame).
// Needs a display.
//   TimerEditor/Update  the page bound to the next timer: TimerEditor::update
//                       reads the channel item, the input, the AND channel,
//                       the units and the trigger rows
//   Sqlite/TimerSelect  one prepared select by the timer's name on an indexed
//                       table of the same values, the row set into twelve
//                       wxTextCtrls

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pages/TimerEditor.h>
#include <channels/pickers/ChannelPicker.h>

#include <opalite5/Identifiers.h>
#include <setup/channels/Channel.h>
#include <setup/channels/MasterChannelModel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <sqlite3.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace timerbench {

constexpr int kTimers = 200;
// With 200 timers over 20 inputs, each input is the source of ten timers and the AND channel of
// ten others.
constexpr int kInputs = 20;
// The number of text boxes, one fewer than the members of Shown: operation is read and compared
// but gets no box.
constexpr int kFields = 12;

// What a timer shows, in the peer's column order.
struct Shown {
    std::string name;
    std::string input;
    std::string andInput;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    // In seconds as a fraction here, but both stores keep it as whole thousandths: 0.75 is written
    // as 750.
    double delta = 0;
    int startComparator = 0;
    double low = 0;
    int stopComparator = 0;
    double high = 0;
    int operation = 0;
    // Compares every member, the doubles exactly and without a tolerance. That works because
    // valuesOf only gives doubles that binary floating point holds exactly, so a new value such as
    // 0.1 steps could break the check in shown().
    friend bool operator==(const Shown&, const Shown&) = default;
};

std::string timerName(int i)
{
    return "Timer " + std::to_string(i + 1);
}

std::string inputName(int i)
{
    return "In" + std::to_string(i + 1);
}

// The one source of the test values: the document, the SQLite table and the check in shown() all
// use it. It depends on nothing but i, so calls for the same timer agree. For i = 30 it gives
// "Timer 31", In11 and In18, 6 h 30 min 30 s 110 ms, delta 1.0, comparators 1 and 4, limits 15 and
// 90, and operation 1.
Shown valuesOf(int i)
{
    Shown v;
    v.name = timerName(i);
    v.input = inputName(i % kInputs);
    // The offset of 7 is no multiple of kInputs, so a timer's AND channel always differs from its
    // input and a mix-up of the two would show in the check.
    v.andInput = inputName((i + 7) % kInputs);
    v.hours = i % 24;
    v.minutes = i % 60;
    v.seconds = (i * 7) % 60;
    v.milliseconds = (i * 37) % 1000;
    // Runs through 0.5, 0.75, 1.0 and 1.25. Times 1000 these are exact whole numbers, so the casts
    // to integers in addTimers and fillPeer cut nothing off.
    v.delta = 0.5 + (i % 4) * 0.25;
    v.startComparator = 1 + i % 6;
    v.low = i * 0.5;
    // Shifted by 3 in a cycle of 6, so the stop comparator never equals the start comparator of
    // the same timer.
    v.stopComparator = 1 + (i + 3) % 6;
    v.high = 60.0 + i;
    static constexpr std::array<int, 4> operations{0, 41, 1, 2};
    v.operation = operations[static_cast<size_t>(i % 4)];
    return v;
}

// Tries the display types from 1 to 63 and returns the first that supports performance timers. 0
// means none was found, and windows() then gives up.
uint16_t performanceTimerDisplay()
{
    for (uint16_t type = 1; type < 64; ++type) {
        DisplayTypeInfo display;
        display.setType(type);
        if (display.supportsChannelType(TID_PERFORMANCE_TIMER))
            return type;
    }
    return 0;
}

// Everything both cases share, made once by windows() and kept until the process ends. The
// installed factory and the undo handler are passed on as pointers into this object, so it must
// not be freed or moved while the document is in use.
struct Windows {
    channels::ChannelPartsFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    std::vector<zarn::GuardedPtr<Channel>> timers;
    wxFrame* frame = nullptr;
    channels::TimerEditor* editor = nullptr;
    wxPanel* peer = nullptr;
    std::array<wxTextCtrl*, kFields> boxes{};
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
};

// Writes the values of valuesOf into the document. The inputs come first because the timers refer
// to them, and w.timers is filled in index order, so w.timers[i] is the timer named timerName(i).
void addTimers(Windows& w)
{
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(w.setup->channelModel());
    std::vector<SetupChannel*> inputs;
    for (int i = 0; i < kInputs; ++i) {
        unified.createChannel(1, zarn::fromUtf8(inputName(i)));
        inputs.push_back(unified.master().findByName(zarn::fromUtf8(inputName(i))));
        vantic::bench::require(inputs.back() != nullptr, "an input was not made");
    }
    for (int i = 0; i < kTimers; ++i) {
        const Shown v = valuesOf(i);
        channels::UnifiedChannel* made = unified.createChannel(14, zarn::fromUtf8(v.name));
        vantic::bench::require(made != nullptr, "a timer was not made");
        SetupChannel* part = unified.master().findByName(zarn::fromUtf8(v.name));
        // Makes sure that channel type 14 really gave a performance timer before its values are
        // written.
        vantic::bench::require(part && part->sensor() && part->sensor()->tid() == TID_PERFORMANCE_TIMER,
                               "a timer is no performance timer");
        // The index formulas here and for the reference below repeat those of valuesOf. If one is
        // changed alone, the page shows another input name and the check in shown() fails.
        part->setSource(1, zarn::GuardedPtr<Channel>(inputs[static_cast<size_t>(i % kInputs)]));
        const zarn::RCPtr<SetupItem> item = part->item();
        item->setReference(2, VID_NAME, inputs[static_cast<size_t>((i + 7) % kInputs)]->item());
        // The narrow casts lose nothing: hours stay below 24, minutes and seconds below 60, and
        // milliseconds below 1000.
        item->insertValueT<uint8_t>(VID_HOURS, static_cast<uint8_t>(v.hours));
        item->insertValueT<uint8_t>(VID_MINUTES, static_cast<uint8_t>(v.minutes));
        item->insertValueT<uint8_t>(VID_SECONDS, static_cast<uint8_t>(v.seconds));
        item->insertValueT<uint16_t>(VID_MILLISECS, static_cast<uint16_t>(v.milliseconds));
        item->insertValueT<uint16_t>(VID_WORD, static_cast<uint16_t>(v.delta * 1000));
        item->insertValueT<uint8_t>(VID_COMPARATOR, static_cast<uint8_t>(v.startComparator));
        item->insertValueT<double>(VID_LOW, v.low);
        item->insertValueT<uint8_t>(VID_COMPARATOR2, static_cast<uint8_t>(v.stopComparator));
        item->insertValueT<double>(VID_HIGH, v.high);
        item->insertValueT<uint16_t>(VID_OPERATOR, static_cast<uint16_t>(v.operation));
        w.timers.emplace_back(made);
    }
}

void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is null on success, and a std::string must not be built from null. It is copied
    // before sqlite3_free releases it.
    const std::string text = error ? error : "";
    sqlite3_free(error);
    vantic::bench::require(rc == SQLITE_OK, "sqlite: " + text);
}

// Builds the table, the select that peerShow reuses and the text boxes. The frame must exist
// already, as it becomes the parent of the panel.
void fillPeer(Windows& w)
{
    sqlite3_open(":memory:", &w.db);
    exec(w.db, "CREATE TABLE timers(id INTEGER PRIMARY KEY, name TEXT, input TEXT, and_input TEXT, hours INTEGER,"
               " minutes INTEGER, seconds INTEGER, ms INTEGER, delta INTEGER, cmp1 INTEGER, low REAL, cmp2 INTEGER,"
               " high REAL, op INTEGER); CREATE UNIQUE INDEX timers_name ON timers(name);");
    // One transaction around all inserts, instead of one for each row.
    exec(w.db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(w.db, "INSERT INTO timers VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert,
                       nullptr);
    for (int i = 0; i < kTimers; ++i) {
        const Shown v = valuesOf(i);
        sqlite3_bind_int(insert, 1, i);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not
        // depend on the lifetime of v.
        sqlite3_bind_text(insert, 2, v.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, v.input.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, v.andInput.c_str(), -1, SQLITE_TRANSIENT);
        const int ints[] = {v.hours, v.minutes, v.seconds, v.milliseconds, static_cast<int>(v.delta * 1000),
                            v.startComparator};
        // Parameters 5 to 10: hours, minutes, seconds, ms, delta in thousandths and the start
        // comparator, in the order of the table's columns.
        for (int k = 0; k < 6; ++k)
            sqlite3_bind_int(insert, 5 + k, ints[k]);
        sqlite3_bind_double(insert, 11, v.low);
        sqlite3_bind_int(insert, 12, v.stopComparator);
        sqlite3_bind_double(insert, 13, v.high);
        sqlite3_bind_int(insert, 14, v.operation);
        sqlite3_step(insert);
        // A statement must be reset before new values can be bound and it can run again.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(w.db, "COMMIT");
    // Prepared once, so a timed step pays for binding and running the select but not for parsing
    // it. The columns leave out the id and follow the member order of Shown, which peerShow relies
    // on.
    sqlite3_prepare_v2(w.db, "SELECT name, input, and_input, hours, minutes, seconds, ms, delta, cmp1, low, cmp2,"
                             " high, op FROM timers WHERE name = ?", -1, &w.select, nullptr);
    w.peer = new wxPanel(w.frame, wxID_ANY, wxPoint(700, 0), wxSize(400, 600));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // A reference to the array's element, so that the new box is stored in w.boxes.
    for (wxTextCtrl*& box : w.boxes) {
        box = new wxTextCtrl(w.peer, wxID_ANY);
        sizer->Add(box, 0, wxEXPAND);
    }
    w.peer->SetSizer(sizer);
}

// One indexed select, the row into the boxes; what the row held.
Shown peerShow(Windows& w, const std::string& name)
{
    // Parameters count from 1, while the result columns below count from 0.
    sqlite3_bind_text(w.select, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    Shown v;
    // Without a matching row v keeps its defaults, and its empty name makes the check in shown()
    // fail.
    if (sqlite3_step(w.select) == SQLITE_ROW) {
        // Copies the text at once, because SQLite's pointer does not stay valid after the reset
        // below.
        const auto text = [&](int c) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(w.select, c))); };
        v.name = text(0);
        v.input = text(1);
        v.andInput = text(2);
        v.hours = sqlite3_column_int(w.select, 3);
        v.minutes = sqlite3_column_int(w.select, 4);
        v.seconds = sqlite3_column_int(w.select, 5);
        v.milliseconds = sqlite3_column_int(w.select, 6);
        // Turns the stored thousandths back into the fraction: 1250 becomes 1.25.
        v.delta = sqlite3_column_int(w.select, 7) / 1000.0;
        v.startComparator = sqlite3_column_int(w.select, 8);
        v.low = sqlite3_column_double(w.select, 9);
        v.stopComparator = sqlite3_column_int(w.select, 10);
        v.high = sqlite3_column_double(w.select, 11);
        v.operation = sqlite3_column_int(w.select, 12);
    }
    sqlite3_reset(w.select);
    const std::array<wxString, kFields> texts{
        wxString::FromUTF8(v.name), wxString::FromUTF8(v.input), wxString::FromUTF8(v.andInput),
        wxString::Format("%d", v.hours), wxString::Format("%d", v.minutes), wxString::Format("%d", v.seconds),
        wxString::Format("%d", v.milliseconds), wxString::FromCDouble(v.delta), wxString::Format("%d", v.startComparator),
        wxString::FromCDouble(v.low), wxString::Format("%d", v.stopComparator), wxString::FromCDouble(v.high)};
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    for (size_t k = 0; k < texts.size(); ++k)
        w.boxes[k]->ChangeValue(texts[k]);
    return v;
}

// What the page shows for its channel.
Shown editorShows(const channels::TimerEditor& editor)
{
    Shown v;
    // A picker without a channel gives an empty name, which no timer expects, so a missing input
    // fails the check.
    const auto nameOf = [](const channels::ChannelPicker* picker) {
        const zarn::GuardedPtr<Channel> picked = picker->getChannel();
        return picked ? zarn::toUtf8(picked->name()) : std::string();
    };
    v.name = editor.nameEdit()->GetValue().utf8_string();
    v.input = nameOf(editor.inputPicker());
    v.andInput = nameOf(editor.andPicker());
    v.hours = static_cast<int>(editor.hoursEdit()->getValue());
    v.minutes = static_cast<int>(editor.minutesEdit()->getValue());
    v.seconds = static_cast<int>(editor.secondsEdit()->getValue());
    v.milliseconds = static_cast<int>(editor.millisecondsEdit()->getValue());
    v.delta = editor.adjustDeltaEdit()->getValue();
    // No choice reads as 0. valuesOf gives comparators from 1 to 6, so an unset comparator is
    // noticed.
    v.startComparator = editor.startComparator()->value().value_or(0);
    v.low = editor.startLimit()->getValue();
    v.stopComparator = editor.stopComparator()->value().value_or(0);
    v.high = editor.stopLimit()->getValue();
    v.operation = editor.valueOperation()->value().value_or(0);
    return v;
}

Windows* windows()
{
    // The lambda runs on the first call only. A failure is remembered as null as well, so later
    // calls do not try again.
    static Windows* made = []() -> Windows* {
        if (!vantic::bench::startWx())
            return nullptr;
        auto* w = new Windows;
        // Installed before the document is created; addTimers then casts the document's channel
        // model to UnifiedChannelModel, and a failed cast of a reference throws.
        setupparts::SetupPartsFactory::install(&w->factory);
        const uint16_t display = performanceTimerDisplay();
        if (display == 0)
            return nullptr;
        w->setup = SetupModel::createNew(display);
        if (!w->setup)
            return nullptr;
        addTimers(*w);
        // Attached after the timers are built, so the history is not yet in place while they are
        // written.
        w->setup->setUndoHandler(&w->history);
        w->frame = new wxFrame(nullptr, wxID_ANY, "timer page", wxPoint(0, 0), wxSize(1120, 800));
        w->editor = new channels::TimerEditor(w->frame);
        w->editor->SetSize(0, 0, 680, 780);
        fillPeer(*w);
        w->frame->Show();
        vantic::bench::settleWindows(30);
        return w;
    }();
    return made;
}

// The entry for both cases. The first call walks through all timers before anything is timed,
// comparing the page with valuesOf and the peer with the page, so all three agree. Whichever case
// runs first pays for this outside its timed loop.
Windows& shown()
{
    Windows* w = windows();
    vantic::bench::require(w != nullptr, "no display, no display type with performance timers or no setup");
    static const bool checked = [w] {
        for (int i = 0; i < kTimers; ++i) {
            w->editor->setChannel(w->timers[static_cast<size_t>(i)]);
            const Shown page = editorShows(*w->editor);
            const Shown peer = peerShow(*w, timerName(i));
            vantic::bench::require(page == valuesOf(i), "the page shows other values for " + timerName(i));
            vantic::bench::require(peer == page, "the peer shows other values for " + timerName(i));
        }
        return true;
    }();
    (void)checked;
    return *w;
}

// Times each step on its own and moves on to the next timer, starting again at 0 after the last,
// so successive steps of a run show different timers.
template <class Step>
void timedSteps(benchmark::State& state, Step&& step)
{
    std::vector<double> steps;
    int next = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        step(next);
        // The clock is read before push_back stores the result, so growth of the vector is not
        // part of the sample.
        steps.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
        next = (next + 1) % kTimers;
    }
    // Without a step there is no element to index below.
    if (steps.empty())
        return;
    std::sort(steps.begin(), steps.end());
    // With 200 steps the median is element 100 of the sorted times and the 95th percentile element
    // 190. The multiplication comes first because 95 / 100 alone is 0 in integers.
    state.counters["median_us"] = steps[steps.size() / 2];
    state.counters["p95_us"] = steps[std::min(steps.size() - 1, steps.size() * 95 / 100)];
}

// Binds the page to another timer and reads back the length of its name. The step asks for no
// repaint, and neither does the SQLite case.
void Update(benchmark::State& state)
{
    Windows& w = shown();
    timedSteps(state, [&](int i) {
        w.editor->setChannel(w.timers[static_cast<size_t>(i)]);
        benchmark::DoNotOptimize(w.editor->nameEdit()->GetValue().length());
    });
}

// The step covers building the name, the select, turning the values into text and setting the
// boxes, since peerShow does all of that.
void TimerSelect(benchmark::State& state)
{
    Windows& w = shown();
    timedSteps(state, [&](int i) {
        const Shown v = peerShow(w, timerName(i));
        benchmark::DoNotOptimize(v.hours);
    });
}

} // namespace timerbench
} // namespace

BENCHMARK(timerbench::Update)
    ->Name("TimerEditor/Update")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Apply(vantic::bench::fair);
BENCHMARK(timerbench::TimerSelect)
    ->Name("Sqlite/TimerSelect")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Apply(vantic::bench::fair);

// The two names must match the strings given to Name() above, so renaming a case means changing it
// here too.
VANTIC_BENCH_RATIO_REAL("TimerEditor/Update", "Sqlite/TimerSelect", "timer page / SQLite: one timer's refill");
