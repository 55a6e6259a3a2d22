// An import tree as the CAN import dialogs build it: 5,000 messages of 8
// signals each inserted node by node into the tree model (every insertion
// announced to a listening view), then 1,000 messages dragged to other places
// among the messages, then the tree cleared. The peer, pugixml, builds the
// same tree of elements, moves the same nodes and resets its document. The
// same work at 50,000 messages shows how each side grows with the rows.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/model/TTreeModel.h"

namespace {

constexpr int kMessages = 5000;
constexpr int kSignals = 8;
constexpr int kMoves = 1000;

struct ImportEntry {
    zarn::String name;
    uint32_t id = 0;
};

using ImportNode = zarn::TTreeModelValueNode<ImportEntry>;

struct ImportTraits : zarn::ModelTraits<ImportEntry> {
    ImportTraits()
    {
        Column name;
        name.headerText = u"Name";
        name.textFn = [](const ImportEntry& entry) { return entry.name; };
        columns.push_back(name);
    }
};

class ImportTree : public zarn::TTreeModel<ImportNode, ImportTraits> {};

// The names and ids of the import, made once so that neither side pays for
// formatting them.
struct Source {
    std::vector<std::string> messageNames;
    std::vector<std::string> signalNames;
    std::vector<zarn::String> messageTexts;
    std::vector<zarn::String> signalTexts;
    // Each move takes the message at `from` and drops it before the message
    // at `to` (positions among the messages as they stand at that moment).
    std::vector<std::pair<int, int>> moves;
};

// The messages of a case: its argument, a hundredth of it in a smoke run.
int messageCount(const benchmark::State& state)
{
    return static_cast<int>(vantic::bench::scaled<int64_t>(state.range(0), state.range(0) / 100));
}

const Source& source(int messages)
{
    static std::map<int, Source> made;
    auto [at, fresh] = made.try_emplace(messages);
    if (!fresh)
        return at->second;
    Source& s = at->second;
    for (int m = 0; m < messages; ++m) {
        s.messageNames.push_back("MSG_" + std::to_string(0x100 + m));
        s.messageTexts.emplace_back(s.messageNames.back());
    }
    for (int g = 0; g < kSignals; ++g) {
        s.signalNames.push_back("Signal_" + std::to_string(g));
        s.signalTexts.emplace_back(s.signalNames.back());
    }
    std::mt19937 random(44);
    std::uniform_int_distribution<int> position(0, messages - 1);
    const int moves = vantic::bench::scaled(kMoves, 20);
    while (static_cast<int>(s.moves.size()) < moves) {
        const int from = position(random);
        const int to = position(random);
        if (from != to)
            s.moves.emplace_back(from, to);
    }
    return s;
}

// Builds and moves; the top-level names in their final order when asked.
void runTreeModel(const Source& s, ImportTree& tree, std::vector<zarn::String>* order)
{
    const int messages = static_cast<int>(s.messageTexts.size());
    for (int m = 0; m < messages; ++m) {
        auto* message = tree.insertNode(nullptr, -1, zarn::RCPtr<ImportNode>(new ImportNode(
                                                         ImportEntry{s.messageTexts[static_cast<std::size_t>(m)],
                                                                     static_cast<uint32_t>(m)})));
        for (int g = 0; g < kSignals; ++g)
            tree.insertNode(message, -1,
                            zarn::RCPtr<ImportNode>(new ImportNode(
                                ImportEntry{s.signalTexts[static_cast<std::size_t>(g)], static_cast<uint32_t>(g)})));
    }
    for (const auto& [from, to] : s.moves) {
        zarn::ModelSelection dragged;
        dragged.add(tree.index(from, 0, zarn::ModelIndex::invalid()));
        vantic::bench::require(tree.dropRows(0, tree.index(to, 0, zarn::ModelIndex::invalid()), dragged, nullptr),
                               "tree model refused a drop");
    }
    if (order != nullptr) {
        for (const auto& message : tree.root()->children())
            order->push_back(message->value.name);
    }
    tree.clear();
}

void runPugixml(const Source& s, pugi::xml_document& doc, std::vector<zarn::String>* order)
{
    const int messages = static_cast<int>(s.messageNames.size());
    pugi::xml_node root = doc.append_child("import");
    for (int m = 0; m < messages; ++m) {
        pugi::xml_node message = root.append_child("message");
        message.append_attribute("name") = s.messageNames[static_cast<std::size_t>(m)].c_str();
        message.append_attribute("id") = m;
        for (int g = 0; g < kSignals; ++g) {
            pugi::xml_node signal = message.append_child("signal");
            signal.append_attribute("name") = s.signalNames[static_cast<std::size_t>(g)].c_str();
            signal.append_attribute("id") = g;
        }
    }
    auto at = [&root](int position) {
        pugi::xml_node node = root.first_child();
        for (int i = 0; i < position; ++i)
            node = node.next_sibling();
        return node;
    };
    for (const auto& [from, to] : s.moves) {
        pugi::xml_node moved = at(from);
        pugi::xml_node target = at(to);
        vantic::bench::require(static_cast<bool>(root.insert_move_before(moved, target)), "pugixml refused a move");
    }
    if (order != nullptr) {
        for (pugi::xml_node message : root.children())
            order->emplace_back(std::string(message.attribute("name").value()));
    }
    doc.reset();
}

// Both sides end with the messages in the same order.
void checkSameWork(const Source& s)
{
    static std::map<const Source*, bool> checked;
    if (checked[&s])
        return;
    std::vector<zarn::String> ours;
    std::vector<zarn::String> peer;
    ImportTree tree;
    runTreeModel(s, tree, &ours);
    pugi::xml_document doc;
    runPugixml(s, doc, &peer);
    vantic::bench::require(ours.size() == s.messageTexts.size() && ours == peer,
                           "the tree model and pugixml ended with different orders");
    checked[&s] = true;
}

void BM_ImportTree_TTreeModel(benchmark::State& state)
{
    const Source& s = source(messageCount(state));
    checkSameWork(s);
    ImportTree tree;
    // A view listens, as the import dialog's grid does.
    int64_t announced = 0;
    tree.rowsInserted.connect([&announced](const zarn::ModelIndex&, int first, int last) {
        announced += last - first + 1;
    });
    for (auto _ : state)
        runTreeModel(s, tree, nullptr);
    benchmark::DoNotOptimize(announced);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.messageTexts.size()) * (kSignals + 1));
}

void BM_ImportTree_Pugixml(benchmark::State& state)
{
    const Source& s = source(messageCount(state));
    checkSameWork(s);
    pugi::xml_document doc;
    for (auto _ : state)
        runPugixml(s, doc, nullptr);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.messageNames.size()) * (kSignals + 1));
}

} // namespace

BENCHMARK(BM_ImportTree_TTreeModel)->Arg(kMessages)->Arg(10 * kMessages)->Unit(benchmark::kMillisecond)
    ->Apply(vantic::bench::fair);
BENCHMARK(BM_ImportTree_Pugixml)->Arg(kMessages)->Arg(10 * kMessages)->Unit(benchmark::kMillisecond)
    ->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("BM_ImportTree_TTreeModel/5000", "BM_ImportTree_Pugixml/5000", "import tree: build, drag, clear");
VANTIC_BENCH_RATIO("BM_ImportTree_TTreeModel/50000", "BM_ImportTree_Pugixml/50000",
                   "import tree of 50,000 messages: build, drag, clear");
VANTIC_BENCH_RATIO("BM_ImportTree_TTreeModel/50000", "BM_ImportTree_TTreeModel/5000",
                   "import tree: 50,000 / 5,000 messages (ours)");
VANTIC_BENCH_RATIO("BM_ImportTree_Pugixml/50000", "BM_ImportTree_Pugixml/5000",
                   "import tree: 50,000 / 5,000 messages (pugixml)");
