// Start-up's help work: the built-in index read into a fresh registry and
// every command's texts applied to an action. Peer: pugixml parsing the same
// bytes and walking the items into a map, the actions given the same texts.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <array>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "vantic/resources/helpResources.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"

namespace {

// Times two ways of turning the same built-in bytes into filled actions. Each benchmark fetches
// the bytes once, then in every iteration builds an empty container, parses into it, and passes
// the entries that are commands through one shared helper. The item and command counts are checked
// inside the timed loop on both sides, so that cost is shared too.
std::string_view helpIndexBenchBytes()
{
    for (const auto& row : vantic::resources::helpResources())
        if (std::string_view(row.name) == "help-default.xml")
            return {reinterpret_cast<const char*>(row.data), row.size};
    throw vantic::bench::Mismatch("no built-in help index");
}

void applyHelpIndexBenchAction(zarn::gui::wx::Action& action, const std::string& name, const zarn::String& title,
                               const zarn::String& tip, const zarn::String& status)
{
    action.set(nullptr, title);
    action.setCustomToolTip(tip);
    action.setStatusHelp(status);
    action.setHelpId(name);
}

// The slash is part of the match: "actions/open" is a command, plain "actions" is not.
bool isHelpIndexBenchCommand(std::string_view name) { return name.starts_with("actions/"); }

// Both sides must end with exactly this many distinct ids, so a change to the built-in index has
// to be followed here and in the two command counts.
constexpr size_t kHelpIndexBenchItems = 1327;

void BM_HelpIndexLoad(benchmark::State& state)
{
    const std::string_view bytes = helpIndexBenchBytes();
    for (auto _ : state) {
        zarn::gui::wx::HelpIdRegistry registry;
        zarn::HelpIndex::load(registry, bytes.data(), bytes.data() + bytes.size());
        // A deque never moves its elements when it grows at the end, so the actions stay where
        // they were built.
        std::deque<zarn::gui::wx::Action> actions;
        for (const auto& [name, entry] : registry.entries())
            if (isHelpIndexBenchCommand(name))
                applyHelpIndexBenchAction(actions.emplace_back(), name, entry.title, entry.tip, entry.status);
        vantic::bench::require(registry.entries().size() == kHelpIndexBenchItems, "help index: item count");
        vantic::bench::require(actions.size() == 67, "help index: command count");
        benchmark::DoNotOptimize(actions.back().label());
    }
}

void BM_PugixmlHelpIndexLoad(benchmark::State& state)
{
    const std::string_view bytes = helpIndexBenchBytes();
    for (auto _ : state) {
        pugi::xml_document document;
        // load_buffer parses a private copy, which leaves the shared bytes unchanged for the next
        // iteration.
        vantic::bench::require(static_cast<bool>(document.load_buffer(bytes.data(), bytes.size())), "pugixml: parse");
        std::map<std::string, std::array<std::string, 3>> items;
        for (pugi::xml_node item : document.child("resources").children("item")) {
            // A repeated id finds its existing entry and overwrites the texts, so the map's size
            // counts distinct ids.
            auto& texts = items[item.attribute("id").value()];
            // A missing child gives an empty string, not null, so the assignment is valid for
            // items without all three texts.
            texts[0] = item.child("title").child_value();
            texts[1] = item.child("tip").child_value();
            texts[2] = item.child("status").child_value();
        }
        std::deque<zarn::gui::wx::Action> actions;
        for (const auto& [name, texts] : items)
            if (isHelpIndexBenchCommand(name))
                applyHelpIndexBenchAction(actions.emplace_back(), name, zarn::fromUtf8(texts[0]),
                                          zarn::fromUtf8(texts[1]), zarn::fromUtf8(texts[2]));
        vantic::bench::require(items.size() == kHelpIndexBenchItems, "pugixml: item count");
        vantic::bench::require(actions.size() == 67, "pugixml: command count");
        benchmark::DoNotOptimize(actions.back().label());
    }
}

} // namespace

BENCHMARK(BM_HelpIndexLoad)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_PugixmlHelpIndexLoad)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
// The first two strings must match the names of the registered functions.
VANTIC_BENCH_RATIO("BM_HelpIndexLoad", "BM_PugixmlHelpIndexLoad", "help index load, ours / pugixml");
