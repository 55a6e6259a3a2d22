// Finding the records that point at a setup item: through the setup's
// reference index against the store's own walk over every record, on a setup
// of 4,000 outputs that each refer to one of 4,000 sensors by name.

#include <opalite/Session.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/testing/TestSupport.h"

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Output i refers to sensor i, so each sensor has one referrer, which is the count both benchmarks
// expect.
constexpr int kItems = 4000;

// The setup is written through the store's session, saved, and opened again as a SetupModel, so
// both benchmarks query the same loaded document.
struct Document {
    Document()
    {
        {
            // The block ends the session before the model opens the file.
            Opalite5::LegacySession session;
            OP5_appendItems(session.root(), 23, 1);
            OP5_ITEM setupItem = OP5_getItem(session.root(), 23, 0);
            OP5_appendItems(setupItem, TID_FUNCTION, kItems);
            OP5_appendItems(setupItem, TID_OUTPUT, kItems);
            for (int i = 0; i < kItems; ++i) {
                const std::string name = "sensor " + std::to_string(i);
                OP5_ITEM sensor = OP5_getItem(setupItem, TID_FUNCTION, i);
                OP5_setUtf8(sensor, VID_NAME, name.c_str());
                OP5_ITEM output = OP5_getItem(setupItem, TID_OUTPUT, i);
                OP5_setUtf8(output, VID_NAME, ("output " + std::to_string(i)).c_str());
                OP5_createReference(output, 65, VID_NAME, sensor);
            }
            session.saveToFile(dir.at("bench.vx24.zvs"));
        }
        model = SetupModel::create(dir.at("bench.vx24.zvs"));
        // Index 2000 is the sensor named "sensor 2000", and its one referrer is "output 2000".
        target = model->rootItem()->item(TID_FUNCTION, kItems / 2);
    }

    // Declared first and so destroyed last, after target and model have let go.
    zarn::test::TempDir dir{"setup-ref-bench"};
    std::shared_ptr<SetupModel> model;
    zarn::RCPtr<SetupItem> target;
};

Document& document()
{
    // Built on the first call, which comes before a benchmark's loop and so stays out of the
    // timing.
    static Document shared;
    return shared;
}

void BM_ReferrersThroughTheIndex(benchmark::State& state)
{
    Document& doc = document();
    std::vector<zarn::RCPtr<SetupItem>> list;
    for (auto _ : state) {
        // Clearing keeps the capacity, so later passes can fill the list without allocating.
        list.clear();
        doc.target->referrers(list);
        benchmark::DoNotOptimize(list.data());
    }
    if (list.size() != 1)
        state.SkipWithError("expected one referrer");
}
BENCHMARK(BM_ReferrersThroughTheIndex)->Apply(vantic::bench::fair);

void BM_ReferrersThroughTheStoreWalk(benchmark::State& state)
{
    Document& doc = document();
    // Room for 16 records, far more than the one expected.
    std::vector<OP5_ITEM> records(16);
    uint32_t found = 0;
    for (auto _ : state) {
        found = OP5_findAllReferences(doc.target->storeItem(), records.data(), static_cast<uint32_t>(records.size()));
        benchmark::DoNotOptimize(records.data());
    }
    if (found != 1)
        state.SkipWithError("expected one referrer");
}
BENCHMARK(BM_ReferrersThroughTheStoreWalk)->Apply(vantic::bench::fair);

} // namespace
