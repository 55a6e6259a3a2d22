// An import tree as the CAN import dialogs build it: 5,000 messages of 8
// signals each inserted node by node into the tree model (every insertion
// announced to a listening view), then 1,000 messages dragged to other places
// among the messages, then the tree cleared. The peer, pugixml, builds the
// same tree of elements, moves the same nodes and resets its document.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <pugixml.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/model/TTreeModel.h"

namespace {

const int kMessages = vantic::bench::scaled(5000, 50);
constexpr int kSignals = 8;
const int kMoves = vantic::bench::scaled(1000, 20);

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

const Source& source()
{
    static const Source made = [] {
        Source s;
        for (int m = 0; m < kMessages; ++m) {
            s.messageNames.push_back("MSG_" + std::to_string(0x100 + m));
            s.messageTexts.emplace_back(s.messageNames.back());
        }
        for (int g = 0; g < kSignals; ++g) {
            s.signalNames.push_back("Signal_" + std::to_string(g));
            s.signalTexts.emplace_back(s.signalNames.back());
        }
        std::mt19937 random(44);
        std::uniform_int_distribution<int> position(0, kMessages - 1);
        while (static_cast<int>(s.moves.size()) < kMoves) {
            const int from = position(random);
            const int to = position(random);
            if (from != to)
                s.moves.emplace_back(from, to);
        }
        return s;
    }();
    return made;
}

// Builds and moves; the top-level names in their final order when asked.
void runTreeModel(ImportTree& tree, std::vector<zarn::String>* order)
{
    const Source& s = source();
    for (int m = 0; m < kMessages; ++m) {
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

void runPugixml(pugi::xml_document& doc, std::vector<zarn::String>* order)
{
    const Source& s = source();
    pugi::xml_node root = doc.append_child("import");
    for (int m = 0; m < kMessages; ++m) {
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
void checkSameWork()
{
    static const bool checked = [] {
        std::vector<zarn::String> ours;
        std::vector<zarn::String> peer;
        ImportTree tree;
        runTreeModel(tree, &ours);
        pugi::xml_document doc;
        runPugixml(doc, &peer);
        vantic::bench::require(ours.size() == static_cast<std::size_t>(kMessages) && ours == peer,
                               "the tree model and pugixml ended with different orders");
        return true;
    }();
    static_cast<void>(checked);
}

void BM_ImportTree_TTreeModel(benchmark::State& state)
{
    checkSameWork();
    ImportTree tree;
    // A view listens, as the import dialog's grid does.
    int64_t announced = 0;
    tree.rowsInserted.connect([&announced](const zarn::ModelIndex&, int first, int last) {
        announced += last - first + 1;
    });
    for (auto _ : state)
        runTreeModel(tree, nullptr);
    benchmark::DoNotOptimize(announced);
    state.SetItemsProcessed(state.iterations() * kMessages * (kSignals + 1));
}

void BM_ImportTree_Pugixml(benchmark::State& state)
{
    checkSameWork();
    pugi::xml_document doc;
    for (auto _ : state)
        runPugixml(doc, nullptr);
    state.SetItemsProcessed(state.iterations() * kMessages * (kSignals + 1));
}

} // namespace

BENCHMARK(BM_ImportTree_TTreeModel)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_ImportTree_Pugixml)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("BM_ImportTree_TTreeModel", "BM_ImportTree_Pugixml", "import tree: build, drag, clear");
