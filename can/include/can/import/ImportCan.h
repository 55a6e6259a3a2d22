#pragma once
// Turns CAN signal definitions (signals of the CAN database model) into
// receive signals of one CAN port of the open setup: a source under the port
// and a channel reading it, with its conversion. One run is one undo step
// "Import CAN data"; a cancelled run leaves no trace. Subclasses walk their
// own definitions (DBC, OBD-II) and hand each signal to importSignal.

#include <can/dbc/Database.h>
#include <can/import/UserTask.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SetupItem;
class SetupModel;
struct UniqueNamePattern;
class wxWindow;

namespace can {

class ImportCan {
public:
    enum Resolution : int32_t { Ask = 0, Cancel = 1, Replace = 2, Skip = 3, Rename = 4 };
    struct ResolutionResult {
        int32_t resolution = Cancel;
        bool applyToAll = false;
    };
    // What a conflict handler is asked about a signal whose name a source
    // of the setup already has.
    struct Conflict {
        zarn::String title;
        zarn::String instruction;
        zarn::String content;
        zarn::String existingName;
        zarn::String proposedName;
        wxWindow* parent = nullptr;
        // The existing source sits on the port being imported into.
        bool onTargetPort = false;
    };
    using ConflictHandler = std::function<ResolutionResult(const Conflict&)>;

    // The handler an import made without one asks; the window layer installs
    // its task dialog (askDuplicateResolution). Without one a conflict cancels.
    static void setDefaultConflictHandler(ConflictHandler handler);
    static const ConflictHandler& defaultConflictHandler();

    ImportCan(const UserTask& task, int port, ConflictHandler handler);
    virtual ~ImportCan();
    ImportCan(const ImportCan&) = delete;
    ImportCan& operator=(const ImportCan&) = delete;

    // The whole import. A cancel rolls the setup back and returns normally;
    // any other exception also rolls back, then passes on.
    void run();
    // The fraction done, 0 to 1, each time the whole percentage changes.
    zarn::Signal<double>& progress() noexcept { return *progress_; }
    // CAN FD signals skipped because the display has no CAN FD.
    int skippedFdSignals() const noexcept { return skippedFdSignals_; }
    // Signals that met a source of this same run under their name and took
    // a copy's name ("Checksum (1)") instead.
    int renamedSignals() const noexcept { return renamedSignals_; }
    // A unit text of the run's signals that names no unit, kept as written,
    // with the first signal that had it and how many did; in run order.
    struct UnknownUnits {
        zarn::String text;
        zarn::String firstSignal;
        int signals = 0;
    };
    const std::vector<UnknownUnits>& unknownUnits() const noexcept { return unknownUnits_; }

protected:
    virtual bool isProtected() const = 0;
    virtual void importSelected() = 0;
    // Whether the run removes this source of the setup when it ends (a
    // Replace drops what it did not bring back); such a name is free for
    // this run's copies.
    virtual bool dropsAtEnd(const SetupItem&) const { return false; }

    // About so many signals follow: the name tables take room for them at
    // once.
    void expectSignals(size_t count);
    // The identifier word: bit 29 marks an extended identifier in bits 0-28;
    // else the identifier is in bits 0-10. Null when the signal was skipped.
    zarn::RCPtr<SetupItem> importSignal(const sdb::signal& signal, uint32_t word);
    // A Rename changes the name.
    zarn::RCPtr<SetupItem> createSource(zarn::String& name, const sdb::signal& signal, uint32_t word);
    zarn::RCPtr<SetupItem> createChannel(const zarn::RCPtr<SetupItem>& source, const zarn::String& name,
                                         const sdb::signal& signal);
    // 0 plain, 1 scaled, 2 enumerated.
    static int channelKind(const sdb::signal& signal);
    zarn::RCPtr<SetupItem> createPlainChannel(const zarn::RCPtr<SetupItem>& source, const zarn::String& name,
                                              const zarn::String& units);

    const UserTask& task() const noexcept { return task_; }
    SetupModel& setup() const noexcept { return *setup_; }
    int port() const noexcept { return port_; }
    void setHandler(ConflictHandler handler) { conflictHandler_ = std::move(handler); }

    int lastPercent = 0;
    int32_t rememberedResolution = Ask;
    // The sources the port held before the import, and those a Replace removed.
    std::unordered_set<const SetupItem*> portSources;
    std::unordered_set<const SetupItem*> replacedSources;

    // The port's item, known once run has begun.
    const zarn::RCPtr<SetupItem>& portItem() const;
    // Removes the sources with every channel that reads them.
    void removeSources(const std::vector<zarn::RCPtr<SetupItem>>& sources);

private:
    void selectValueIds();
    void collectChannels();
    void collectSources();
    void setCanId(SetupItem& source, uint32_t word);
    zarn::RCPtr<SetupItem> findSource(const zarn::String& name);
    // False for Skip; a Rename changes the name; Cancel throws. A name
    // this run made already is changed to a copy's name without a question.
    bool resolveDuplicate(zarn::String& name);
    // The setup's names for a copy: "name (1)", "name (2)", ...
    static UniqueNamePattern copyPattern(const zarn::String& name);
    zarn::String uniqueSourceName(const zarn::String& name) const;
    // The first copy's name that no source keeps after the run.
    zarn::String copyName(const zarn::String& name);
    zarn::RCPtr<SetupItem> appendChannel(const zarn::RCPtr<SetupItem>& source, const zarn::String& name,
                                         uint16_t outputType, const zarn::RCPtr<SetupItem>& conversion);
    zarn::RCPtr<SetupItem> createScaledChannel(const zarn::RCPtr<SetupItem>& source, const zarn::String& name,
                                               const sdb::signal& signal);
    zarn::RCPtr<SetupItem> createEnumChannel(const zarn::RCPtr<SetupItem>& source, const zarn::String& name,
                                             const sdb::signal& signal);
    // The channel's units for a database's unit text (CanSignalUnits); an
    // unknown one is counted for unknownUnits.
    zarn::String channelUnits(const zarn::String& text, const zarn::String& name);
    // A channel of the name, with the channels cross-referenced from it.
    void removeChannel(const zarn::String& name);
    // Through its live channel object when it has one.
    void removeItem(const zarn::RCPtr<SetupItem>& item);
    zarn::RCPtr<SetupItem> unityScalar();
    void refreshMultiplexors();

    UserTask task_;
    std::shared_ptr<SetupModel> setup_;
    ConflictHandler conflictHandler_;
    int port_;
    int skippedFdSignals_ = 0;
    int renamedSignals_ = 0;
    std::vector<UnknownUnits> unknownUnits_;
    std::shared_ptr<zarn::Signal<double>> progress_;
    // The rest of the state (value identifiers, name maps, cached items) is
    // the implementation's.
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace can
