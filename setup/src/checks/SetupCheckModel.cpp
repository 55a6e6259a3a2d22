/*
 * Keeps the list of messages that setup checks file and shows it as a two-column table model.
 * Checks are registered process-wide by id; each model makes its own instance on first use and
 * runs it inside a beginUpdate/endUpdate bracket. Messages filed in a bracket belong to the check
 * on top of running_, and one with a known key refreshes the row already there. When the outermost
 * bracket closes, rows that have gone stale are removed. index_ holds plain pointers into rows_,
 * so both must change together.
 */
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Logger.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

namespace {

// The levels double as positions in the tables of levelName() and levelIcon(), so a new number
// here needs an entry there too.
constexpr int32_t kError = 1;
constexpr int32_t kWarning = 2;
constexpr int32_t kInfo = 3;

// The type is the key under which a model keeps the instance it made. Two checks registered with
// the same type would therefore share one algorithm object.
struct Registration {
    std::type_index type;
    SetupCheckModel::Factory factory;
};

// Checks register once at start-up and are read on the document's thread;
// the lock keeps a late registration safe all the same.
std::mutex& registrationLock()
{
    static std::mutex lock;
    return lock;
}

std::map<SetupCheck, Registration>& registrations()
{
    // A function-local static exists from its first use, so a registration made during static
    // initialisation finds the table ready.
    static std::map<SetupCheck, Registration> table;
    return table;
}

const zarn::String& noText()
{
    // levelName() and levelIcon() return references, so the text for an unknown level must outlive
    // the call.
    static const zarn::String empty;
    return empty;
}

} // namespace

SetupCheckModelTraits::SetupCheckModelTraits()
{
    // Takes the item without looking at it, since the flags are the same for every row:
    // selectable, but not editable.
    const auto readOnly = [](const std::unique_ptr<SetupCheckItem>&) {
        return zarn::ModelFlags(zarn::ModelFlag::Enabled | zarn::ModelFlag::Selectable);
    };

    Column severity;
    severity.headerTextFn = [] { return zarn::String(zarn::translate(u"Severity")); };
    severity.columnId = severityColumn;
    severity.hasIcon = true;
    severity.flagsFn = readOnly;
    severity.textFn = [](const std::unique_ptr<SetupCheckItem>& item) {
        return item ? SetupCheckModel::levelName(item->level()) : zarn::String();
    };
    severity.roleValueFns[zarn::kIconRole] = [](const std::unique_ptr<SetupCheckItem>& item) {
        return item ? zarn::Variant(SetupCheckModel::levelIcon(item->level())) : zarn::Variant();
    };
    columns.push_back(std::move(severity));

    Column message;
    message.headerTextFn = [] { return zarn::String(zarn::translate(u"Message")); };
    message.columnId = messageColumn;
    message.flagsFn = readOnly;
    message.textFn = [](const std::unique_ptr<SetupCheckItem>& item) {
        return item ? item->text() : zarn::String();
    };
    columns.push_back(std::move(message));
}

SetupCheckModel::SetupCheckModel(SetupModel* setup) : setup_(setup) {}

SetupCheckModel::~SetupCheckModel() = default;

// --- registry ---

void SetupCheckModel::registerCheck(SetupCheck check, std::type_index type, Factory factory)
{
    std::lock_guard lock(registrationLock());
    // A later registration for the same check replaces the earlier one. A model that already holds
    // an instance of that type goes on using it, because algorithm() asks the factory only when
    // the type is missing.
    registrations().insert_or_assign(check, Registration{type, std::move(factory)});
}

void SetupCheckModel::unregisterCheck(SetupCheck check)
{
    std::lock_guard lock(registrationLock());
    registrations().erase(check);
}

bool SetupCheckModel::isCheckRegistered(SetupCheck check)
{
    std::lock_guard lock(registrationLock());
    return registrations().contains(check);
}

SetupCheckAlgorithm& SetupCheckModel::algorithm(std::type_index type, const Factory& factory)
{
    // Instances are kept for later runs, so what a check stores in its members is still there the
    // next time. If the factory throws or returns null, nothing is stored and the next run asks it
    // again.
    auto found = registry_.find(type);
    if (found == registry_.end()) {
        std::unique_ptr<SetupCheckAlgorithm> made = factory(*this);
        if (!made)
            throw zarn::InternalException(zarn::String(u"SetupCheckModel: the check could not be made"));
        found = registry_.emplace(type, std::move(made)).first;
    }
    return *found->second;
}

// --- brackets ---

void SetupCheckModel::beginUpdate(SetupCheckAlgorithm& algorithm)
{
    // Brackets nest: a check started from within another one goes on top, and messages are filed
    // under it until it ends. Raising the generation sets this run apart from the last, so
    // messages not filed again can be told from those that were.
    running_.push_back(&algorithm);
    ++algorithm.generation_;
}

void SetupCheckModel::endUpdate(SetupCheckAlgorithm& algorithm)
{
    // Brackets must close in the reverse order of opening. Closing any but the innermost throws
    // and leaves the stack as it was.
    if (running_.empty() || running_.back() != &algorithm)
        throw zarn::InternalException(zarn::String(u"SetupCheckModel::endUpdate: not matched with beginUpdate"));
    running_.pop_back();
    // With an outer check still running, the removal waits, because that check may yet file some
    // of its old messages again.
    if (running_.empty())
        removeStaleItems();
}

SetupCheckAlgorithm& SetupCheckModel::currentAlgorithm() const
{
    if (running_.empty())
        throw zarn::InternalException(zarn::String(u"SetupCheckModel::currentAlgorithm(): Scope not active"));
    return *running_.back();
}

void SetupCheckModel::unwindTo(SetupCheckAlgorithm& algorithm) noexcept
{
    // Searches from the innermost bracket outwards, so with the same algorithm open twice only the
    // inner one is closed. If it is not open at all, nothing happens.
    const auto open = std::find(running_.rbegin(), running_.rend(), &algorithm);
    if (open == running_.rend())
        return;
    // Also drops brackets left open inside this one. With running_ holding A, B, C and B to
    // unwind, open.base() points at C and std::prev of it at B, so B and C go and A stays.
    running_.erase(std::prev(open.base()), running_.end());
    if (!running_.empty())
        return;
    // The function is noexcept and is called while another exception is being handled, so an
    // escaping error would end the program.
    try {
        removeStaleItems();
    } catch (const std::exception& e) {
        // The check's own error is the one that goes on.
        zarn::logging::error("SetupCheckModel: removing stale messages failed: ", e.what());
    } catch (...) {
        zarn::logging::error("SetupCheckModel: removing stale messages failed");
    }
}

void SetupCheckModel::runAlgorithm(SetupCheckAlgorithm& algorithm)
{
    beginUpdate(algorithm);
    try {
        algorithm.run();
    } catch (...) {
        unwindTo(algorithm);
        throw;
    }
    // Outside the try block on purpose: endUpdate() takes the bracket off before it removes rows,
    // so an error from the removal leaves nothing to unwind.
    endUpdate(algorithm);
}

// --- filing ---

SetupCheckItem& SetupCheckModel::file(int32_t level, const zarn::String& text, const SetupLocation& location,
                                      bool sticky)
{
    // Throws when no bracket is open, so checks can file only while they run. Code outside a check
    // goes through reportAdhoc() or reportAdhocError(), which open a bracket of their own.
    SetupCheckAlgorithm& algorithm = currentAlgorithm();
    return insertItem(std::make_unique<SetupCheckItem>(&algorithm, level, text, location, sticky));
}

SetupCheckItem& SetupCheckModel::addItem(const zarn::String& text, const SetupLocation& location, bool sticky)
{
    return file(kError, text, location, sticky);
}

SetupCheckItem& SetupCheckModel::addWarning(const zarn::String& text, const SetupLocation& location, bool sticky)
{
    return file(kWarning, text, location, sticky);
}

SetupCheckItem& SetupCheckModel::addInfo(const zarn::String& text, const SetupLocation& location)
{
    // Infos are always sticky. They mostly tell of a repair, which the next run would not find
    // again and so would not report again.
    return file(kInfo, text, location, true);
}

SetupCheckItem& SetupCheckModel::insertItem(std::unique_ptr<SetupCheckItem> item)
{
    if (!item)
        throw zarn::InternalException(zarn::String(u"SetupCheckModel::insertItem: no item"));
    // The owner is settled before the item may be held back, so a held message keeps its check
    // even if it is let through after that bracket has closed.
    if (!item->algorithm())
        item->setAlgorithm(&currentAlgorithm());
    // While messages are held, they go to the innermost hold and touch neither the rows nor the
    // index. No view hears of them, and equal keys are merged only once they are let through.
    if (!held_.empty()) {
        held_.back().push_back(std::move(item));
        return *held_.back().back();
    }
    const std::string& key = item->key();
    // The same message filed again keeps its row and its address. It takes over the new item's
    // contents and is touched so that it counts as current, and views get no insertion.
    if (auto found = index_.find(key); found != index_.end()) {
        SetupCheckItem& kept = *found->second;
        kept.takeOver(std::move(*item));
        kept.touch();
        return kept;
    }
    SetupCheckItem& kept = *item;
    // Touched and indexed before the views are told, so a view that calls findItem() from its
    // handler already finds the row.
    kept.touch();
    index_.emplace(key, &kept);
    rows_.push_back(std::move(item));
    const int row = zarn::narrow_cast<int>(rows_.size() - 1);
    // A handler may destroy the model. The guarded pointer then turns null and the second
    // notification is skipped.
    zarn::GuardedPtr<zarn::Model> self(this);
    notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
    if (self)
        notifySelectionReset();
    return kept;
}

void SetupCheckModel::removeStaleItems()
{
    // Collected first, because erasing while walking rows_ would invalidate the iterators. Later
    // the pointers are only compared with the rows, never followed, as a handler may already have
    // deleted the item.
    std::vector<const SetupCheckItem*> stale;
    for (const auto& item : rows_) {
        if (item->isStale())
            stale.push_back(item.get());
    }
    zarn::GuardedPtr<zarn::Model> self(this);
    // The next stale row normally lies at or after the last removal, so the search resumes there.
    // With rows A, b, C, d and b and d stale, b goes from row 1 and the search for d starts at row
    // 1, now C. std::min covers a list that has become shorter, and the second search a row that
    // moved forward.
    std::size_t from = 0;
    for (const SetupCheckItem* item : stale) {
        // Views told of one removal may have changed the list: look it up again.
        auto at = std::find_if(rows_.begin() + static_cast<std::ptrdiff_t>(std::min(from, rows_.size())), rows_.end(),
                               [item](const auto& row) { return row.get() == item; });
        if (at == rows_.end())
            at = std::find_if(rows_.begin(), rows_.end(), [item](const auto& row) { return row.get() == item; });
        if (at == rows_.end())
            continue;
        from = static_cast<std::size_t>(at - rows_.begin());
        erase(zarn::narrow_cast<int>(from));
        if (!self)
            return;
        notifySelectionReset();
        if (!self)
            return;
    }
}

void SetupCheckModel::erase(int row)
{
    if (!contains(row))
        return;
    if (const auto& item = rows_[position(row)]) {
        // The entry goes only if it points at this very item, so another row that owns the key
        // stays findable. It must go before the base class destroys the item, since the key is
        // read from it.
        if (auto found = index_.find(item->key()); found != index_.end() && found->second == item.get())
            index_.erase(found);
    }
    VectorModel::erase(row);
}

void SetupCheckModel::clear()
{
    // Emptied first, so that a lookup made while the rows are being removed cannot return a
    // pointer to a deleted item.
    index_.clear();
    VectorModel::clear();
}

void SetupCheckModel::holdMessages()
{
    held_.emplace_back();
}

void SetupCheckModel::keepHeldMessages()
{
    if (held_.empty())
        return;
    // The batch is taken off before its messages are filed again; otherwise insertItem() would put
    // them straight back into it. With an outer hold open they move into that one, else into the
    // rows.
    std::vector<std::unique_ptr<SetupCheckItem>> kept = std::move(held_.back());
    held_.pop_back();
    for (std::unique_ptr<SetupCheckItem>& item : kept)
        insertItem(std::move(item));
}

void SetupCheckModel::dropHeldMessages() noexcept
{
    if (!held_.empty())
        held_.pop_back();
}

SetupCheckItem* SetupCheckModel::findItem(const std::string& key) const
{
    const auto found = index_.find(key);
    return found != index_.end() ? found->second : nullptr;
}

// --- ad hoc messages ---

void SetupCheckModel::reportAdhoc(const zarn::String& text, const SetupLocation& location)
{
    fileAdhoc(kInfo, text, location);
}

void SetupCheckModel::reportAdhocError(const zarn::String& text, const SetupLocation& location)
{
    fileAdhoc(kError, text, location);
}

void SetupCheckModel::fileAdhoc(int32_t level, const zarn::String& text, const SetupLocation& location)
{
    // Works inside a running check as well: the bracket nests, and the message belongs to the ad
    // hoc algorithm rather than to that check.
    SetupCheckAlgorithm& adhoc = algorithm<SetupCheckAlgorithmAdhoc>();
    beginUpdate(adhoc);
    try {
        // Sticky: the stale removal of its own bracket keeps it.
        file(level, text, location, true);
    } catch (...) {
        unwindTo(adhoc);
        throw;
    }
    endUpdate(adhoc);
}

// --- runs ---

void SetupCheckModel::run(SetupCheck check)
{
    // std::type_index has no default constructor, so it starts with a placeholder that is
    // overwritten below.
    std::type_index type = typeid(void);
    Factory factory;
    {
        // Type and factory are copied out so that the lock is free while the check runs. The mutex
        // is not recursive, and a check that asked isCheckRegistered() would otherwise block
        // itself. An unregistered check is skipped silently.
        std::lock_guard lock(registrationLock());
        const auto found = registrations().find(check);
        if (found == registrations().end())
            return;
        type = found->second.type;
        factory = found->second.factory;
    }
    runAlgorithm(algorithm(type, factory));
}

void SetupCheckModel::run(std::initializer_list<SetupCheck> checks)
{
    // An exception from one check leaves the loop, and the checks after it do not run.
    for (SetupCheck check : checks)
        run(check);
}

void SetupCheckModel::checkReferences()
{
    run(SetupCheck::References);
}

void SetupCheckModel::checkUnits()
{
    run(SetupCheck::Units);
}

void SetupCheckModel::checkLogic()
{
    run(SetupCheck::Logic);
}

void SetupCheckModel::checkMonitor()
{
    run(SetupCheck::Monitor);
}

void SetupCheckModel::checkGauges()
{
    run(SetupCheck::Gauges);
}

void SetupCheckModel::runStandardChecks()
{
    run({SetupCheck::References, SetupCheck::Events, SetupCheck::Monitor, SetupCheck::Units, SetupCheck::Logic,
         SetupCheck::Can, SetupCheck::CanTransmit});
}

void SetupCheckModel::runStartupChecks()
{
    // These go first so that the standard checks judge the setup after the predefined channels
    // have been upgraded.
    run({SetupCheck::Legacy, SetupCheck::Predefined, SetupCheck::Logging});
    runStandardChecks();
}

void SetupCheckModel::checkOrphaned()
{
    // Removes sources first, so the standard checks see the setup without them.
    run(SetupCheck::Orphaned);
    runStandardChecks();
}

void SetupCheckModel::recheck()
{
    // One Undo takes back every fix of the run.
    if (setup_ == nullptr) {
        run({SetupCheck::References, SetupCheck::Logic, SetupCheck::Gauges, SetupCheck::Monitor});
        return;
    }
    // Must live until the run below has returned, since the scopes opened by the single checks are
    // meant to fall inside it.
    SetupUndoScope scope(*setup_, 0);
    run({SetupCheck::References, SetupCheck::Logic, SetupCheck::Gauges, SetupCheck::Monitor});
}

void SetupCheckModel::refresh()
{
    // Sticky messages go as well, which a plain recheck() would keep.
    clear();
    recheck();
}

SetupCheckModel::LevelCounts SetupCheckModel::countByLevel() const
{
    LevelCounts counts{};
    for (const auto& item : rows_) {
        const int32_t level = item->level();
        // Levels 1 to 4 count in slots 0 to 3 and everything else in slot 4: a warning, level 2,
        // adds to counts[1], a level of 0 or 7 to counts[4].
        ++counts[level >= 1 && level <= 4 ? static_cast<std::size_t>(level - 1) : 4];
    }
    return counts;
}

// --- levels ---

const zarn::String& SetupCheckModel::levelName(int32_t level)
{
    // Translated once, at the first call; the column headers are translated each time they are
    // asked for. Level 0 has an empty name but an icon of its own in levelIcon().
    static const std::array<zarn::String, 5> names{
        zarn::String(),
        zarn::String(zarn::translate(u"Error")),
        zarn::String(zarn::translate(u"Warning")),
        zarn::String(zarn::translate(u"Info")),
        zarn::String(zarn::translate(u"Debug")),
    };
    return level >= 0 && level <= 4 ? names[static_cast<std::size_t>(level)] : noText();
}

const zarn::String& SetupCheckModel::levelIcon(int32_t level)
{
    static const std::array<zarn::String, 5> icons{
        zarn::String(u"tick.png"), zarn::String(u"error.png"), zarn::String(u"warning.png"),
        zarn::String(u"info.png"), zarn::String(u"debug.png"),
    };
    return level >= 0 && level <= 4 ? icons[static_cast<std::size_t>(level)] : noText();
}
