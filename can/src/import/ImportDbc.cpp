#include <can/import/ImportDbc.h>

#include <can/import/ImportDbcModel.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace can {

namespace {

// Replace mode: a same-named source that the target port held before the
// import is replaced without a question; one of another port belongs to
// someone else, so the user is asked (and an "apply to all" answer is kept
// for those questions only).
ImportCan::ConflictHandler alwaysReplace(ImportCan::ConflictHandler ask)
{
    auto remembered = std::make_shared<ImportCan::ResolutionResult>(ImportCan::ResolutionResult{ImportCan::Ask, false});
    return [ask = std::move(ask), remembered](const ImportCan::Conflict& conflict) -> ImportCan::ResolutionResult {
        if (conflict.onTargetPort)
            return {ImportCan::Replace, false};
        if (remembered->resolution != ImportCan::Ask)
            return {remembered->resolution, false};
        if (!ask)
            return {ImportCan::Cancel, false};
        const ImportCan::ResolutionResult answer = ask(conflict);
        if (answer.applyToAll)
            remembered->resolution = answer.resolution;
        return {answer.resolution, false};
    };
}

} // namespace

ImportDbc::ImportDbc(ImportDbcModel& model, int port, int mode, const UserTask& task, ConflictHandler handler)
    : ImportCan(task, port, handler), model_(model), mode_(mode), database_(model.database()),
      askHandler_(handler ? std::move(handler) : defaultConflictHandler())
{
    if (mode != ImportMode && mode != ReplaceMode)
        throw std::domain_error("Import DBC mode not handled");
    if (mode == ReplaceMode)
        setHandler(alwaysReplace(askHandler_));
}

ImportDbc::~ImportDbc() = default;

bool ImportDbc::isProtected() const { return model_.isProtected(); }

bool ImportDbc::dropsAtEnd(const SetupItem& source) const
{
    return mode_ == ReplaceMode && portSources.contains(&source) && !replacedSources.contains(&source);
}

int ImportDbc::countSelectedMessages() const
{
    int total = 0;
    for (size_t n = 0; n < database_.network_count(); ++n) {
        const sdb::network& network = *database_.network_at(n);
        if (!network.selected())
            continue;
        for (size_t f = 0; f < network.frame_count(); ++f)
            if (network.frame_at(f)->selected())
                ++total;
    }
    return total;
}

size_t ImportDbc::countSelectedSignals() const
{
    size_t total = 0;
    for (size_t n = 0; n < database_.network_count(); ++n) {
        const sdb::network& network = *database_.network_at(n);
        for (size_t f = 0; network.selected() && f < network.frame_count(); ++f)
            if (const sdb::frame& frame = *network.frame_at(f); frame.selected())
                for (size_t s = 0; s < frame.signal_count(); ++s)
                    total += frame.signal_at(s)->selected() ? 1 : 0;
    }
    return total;
}

void ImportDbc::importSelected()
{
    SetupUndoScope scope = SetupUndoScope::openOrJoin(setup(), task().title());
    setup().setCanPortMode(port(), 1);
    const int total = countSelectedMessages();
    expectSignals(countSelectedSignals());
    int done = 0;
    lastPercent = 0;
    rememberedResolution = Ask;
    for (size_t n = 0; n < database_.network_count(); ++n) {
        const sdb::network& network = *database_.network_at(n);
        if (!network.selected())
            continue;
        for (size_t f = 0; f < network.frame_count(); ++f) {
            const sdb::frame& frame = *network.frame_at(f);
            if (frame.selected())
                importMessage(frame, done, total);
        }
    }
    if (mode_ == ReplaceMode)
        removeUnreplacedSources();
    scope.close();
}

uint32_t ImportDbc::identifierWord(const sdb::frame& frame)
{
    return frame.is_extended() ? (frame.identifier() | 0x20000000u) : frame.identifier();
}

void ImportDbc::importMessage(const sdb::frame& frame, int& done, int total)
{
    const uint32_t word = identifierWord(frame);
    if (frame.signal_count() == 0)
        ++emptyMessages_;
    for (size_t i = 0; i < frame.signal_count(); ++i) {
        const sdb::signal& signal = *frame.signal_at(i);
        if (signal.selected())
            importSignal(signal, word);
    }
    ++done;
    const int percent = total > 0 ? done * 100 / total : 100;
    if (percent != lastPercent) {
        lastPercent = percent;
        progress().emit(percent / 100.0);
    }
}

void ImportDbc::removeUnreplacedSources()
{
    // After a Replace import the port holds only what this import brought.
    std::vector<zarn::RCPtr<SetupItem>> doomed;
    const zarn::RCPtr<SetupGroup> sources = portItem() ? portItem()->group(TID_SOURCE, 0) : nullptr;
    for (const zarn::RCPtr<SetupItem>& source : sources ? sources->items() : std::vector<zarn::RCPtr<SetupItem>>())
        if (source && portSources.contains(source.get()) && !replacedSources.contains(source.get()))
            doomed.push_back(source);
    removeSources(doomed);
}

} // namespace can
