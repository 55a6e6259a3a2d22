#pragma once
// The setup checker's message list. Checks file messages inside an update
// bracket; when the outermost bracket closes, the messages that their checks
// did not file again are removed. A repeated message touches its row without
// any notification, so only new and vanishing messages move the views.

#include <setup/checks/SetupCheckAlgorithm.h>
#include <setup/checks/SetupCheckItem.h>
#include <setup/document/SetupLocation.h>

#include "zarn/base/String.h"
#include "zarn/model/VectorModel.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

class SetupModel;

// The two columns of the list: "Severity" (level name, with the level's icon)
// and "Message"; neither is editable.
struct SetupCheckModelTraits : zarn::ModelTraits<std::unique_ptr<SetupCheckItem>> {
    SetupCheckModelTraits();
    static constexpr int severityColumn = 0;
    static constexpr int messageColumn = 1;
};

class SetupCheckModel : public zarn::VectorModel<std::unique_ptr<SetupCheckItem>, SetupCheckModelTraits> {
public:
    using Factory = std::function<std::unique_ptr<SetupCheckAlgorithm>(SetupCheckModel&)>;
    // Counts of levels 1 to 4, then of any other level.
    using LevelCounts = std::array<int, 5>;

    // The setup is not owned and may be null (a list without a document).
    explicit SetupCheckModel(SetupModel* setup);
    ~SetupCheckModel() override;

    SetupModel* setup() const noexcept { return setup_; }
    // The setup's automatic check runs happen only while it is set.
    bool isEnabled() const noexcept { return enabled_; }
    void setEnabled(bool enabled) noexcept { enabled_ = enabled; }

    // Registers the class that performs a check, for every model of the
    // process; a later registration replaces an earlier one. The class is
    // made with the model, or with the model and the setup.
    static void registerCheck(SetupCheck check, std::type_index type, Factory factory);
    template <class Algorithm>
    static void registerCheck(SetupCheck check)
    {
        registerCheck(check, typeid(Algorithm), [](SetupCheckModel& model) -> std::unique_ptr<SetupCheckAlgorithm> {
            if constexpr (std::constructible_from<Algorithm, SetupCheckModel&, SetupModel*>)
                return std::make_unique<Algorithm>(model, model.setup());
            else
                return std::make_unique<Algorithm>(model);
        });
    }
    static void unregisterCheck(SetupCheck check);
    static bool isCheckRegistered(SetupCheck check);

    // This model's one instance of the type, made by the factory on first use.
    SetupCheckAlgorithm& algorithm(std::type_index type, const Factory& factory);
    template <class Algorithm>
    Algorithm& algorithm()
    {
        return static_cast<Algorithm&>(
            algorithm(typeid(Algorithm), [](SetupCheckModel&) { return std::make_unique<Algorithm>(); }));
    }

    // Brackets may nest; stale messages go when the outermost one closes.
    void beginUpdate(SetupCheckAlgorithm& algorithm);
    // zarn::InternalException when the algorithm is not the innermost open one.
    void endUpdate(SetupCheckAlgorithm& algorithm);
    // The innermost open bracket's algorithm; zarn::InternalException when none.
    SetupCheckAlgorithm& currentAlgorithm() const;
    // Runs the algorithm in a bracket of its own. When it throws, the bracket
    // (and any it left open) is closed all the same and the error goes on.
    void runAlgorithm(SetupCheckAlgorithm& algorithm);

    // File a message under the current algorithm; Info is always sticky.
    SetupCheckItem& addItem(const zarn::String& text, const SetupLocation& location, bool sticky);
    SetupCheckItem& addWarning(const zarn::String& text, const SetupLocation& location, bool sticky);
    SetupCheckItem& addInfo(const zarn::String& text, const SetupLocation& location);
    // Appends a new message, or merges it into the one with its key, which
    // keeps its row and takes over the new one's fields. An item without an
    // algorithm gets the current one.
    SetupCheckItem& insertItem(std::unique_ptr<SetupCheckItem> item);
    void removeStaleItems();

    // Messages filed while a hold is open wait in it: kept, they are filed in
    // their order (into the enclosing hold, if any); dropped, never. For a
    // repair that may be taken back, so that no message tells of it then.
    void holdMessages();
    void keepHeldMessages();
    void dropHeldMessages() noexcept;
    // Empties the index, then the rows (one removal of them all).
    void clear() override;

    // Sticky messages of code outside the checks, each in a bracket of its own.
    void reportAdhoc(const zarn::String& text, const SetupLocation& location);
    void reportAdhocError(const zarn::String& text, const SetupLocation& location);

    void checkReferences();
    void checkUnits();
    void checkLogic();
    void checkMonitor();
    void checkGauges();
    // References, Events, Monitor, Units, Logic, Can, CanTransmit.
    void runStandardChecks();
    // Legacy, Predefined, Logging, then the standard checks.
    void runStartupChecks();
    // Orphaned, then the standard checks.
    void checkOrphaned();
    // References, Logic, Gauges, Monitor: the user's re-check.
    void recheck();
    // clear, then recheck (also while not enabled).
    void refresh();

    LevelCounts countByLevel() const;

    // "Error", "Warning", "Info", "Debug" (translated); empty for any other.
    static const zarn::String& levelName(int32_t level);
    // Icon resource names: "tick.png" for 0, then "error.png", "warning.png",
    // "info.png", "debug.png"; empty for any other.
    static const zarn::String& levelIcon(int32_t level);

    // The kept item of a key, or null.
    SetupCheckItem* findItem(const std::string& key) const;

protected:
    // Keeps the index in step with every removal, whoever asks for it.
    void erase(int row) override;

private:
    SetupCheckItem& file(int32_t level, const zarn::String& text, const SetupLocation& location, bool sticky);
    void fileAdhoc(int32_t level, const zarn::String& text, const SetupLocation& location);
    // One registered check in its bracket; nothing when none is registered.
    void run(SetupCheck check);
    void run(std::initializer_list<SetupCheck> checks);
    // Closes the algorithm's bracket and any left open inside it, never
    // throwing: for the error path of runAlgorithm.
    void unwindTo(SetupCheckAlgorithm& algorithm) noexcept;

    SetupModel* setup_;
    std::unordered_map<std::string, SetupCheckItem*> index_;
    std::vector<SetupCheckAlgorithm*> running_;
    std::vector<std::vector<std::unique_ptr<SetupCheckItem>>> held_;
    std::map<std::type_index, std::unique_ptr<SetupCheckAlgorithm>> registry_;
    bool enabled_ = false;
};
