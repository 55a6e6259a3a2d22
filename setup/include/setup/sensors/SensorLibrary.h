#pragma once
// The library of ready-made sensors that the channel editor offers: one file,
// "sensors.library" (a store file or the store's XML form), read once into a
// store session of its own and shown as a list of categories, each a list of
// sensors. The library is never written.

#include <opalite/Session.h>

#include <opalite5/op5.h>

#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

#include <map>
#include <memory>

class SetupItem;

// Whether a setup's sensor item holds what a library sensor holds: the
// library finds the sensor a channel's copy came from by these. A copy is
// given a UUID of its own and may lose the library's notes, so the top level
// may leave both out; below it everything counts.
class SensorMatcher {
public:
    // The same value ids in the same order, and equal values: texts compared
    // as text, the rest as stored bytes.
    static bool valuesEqual(OP5_ITEM library, const SetupItem& sensor, bool ignoreUuid);
    // The same child TIDs in the same order, as many children of each, and
    // each pair equal in values and children, recursively.
    static bool childrenEqual(OP5_ITEM library, const SetupItem& sensor, bool ignoreNotes);
};

// One sensor of a library; keeps the store it lives in alive.
class SensorLibraryItem {
public:
    SensorLibraryItem(OP5_ITEM item, bool fromLibrary);

    OP5_ITEM storeItem() const noexcept { return item_; }
    const zarn::String& name() const noexcept { return name_; }
    const zarn::String& category() const noexcept { return category_; }
    bool fromLibrary() const noexcept { return fromLibrary_; }
    // The setup's sensor item holds the same values and children, but for
    // its UUID and the library's notes (SensorMatcher).
    bool matches(const SetupItem& sensorItem) const;

private:
    OP5_ITEM item_;
    Opalite5::Session session_;
    zarn::String name_;
    zarn::String category_;
    bool fromLibrary_;
};

struct SensorLibraryItemModelTraits : zarn::ModelTraits<std::shared_ptr<SensorLibraryItem>> {
    SensorLibraryItemModelTraits();
};

struct SensorCategoryModelTraits;

// A named list of sensors, in load order.
class SensorCategory : public zarn::DequeModel<std::shared_ptr<SensorLibraryItem>, SensorLibraryItemModelTraits> {
public:
    explicit SensorCategory(zarn::String name) : name_(std::move(name)) {}
    const zarn::String& name() const noexcept { return name_; }
    // Appends and announces the row.
    void append(std::shared_ptr<SensorLibraryItem> item);
    // Inserts the category into the list by a binary search and announces
    // the row: `all` before every other category, the rest by name without
    // regard to case, a new one after those whose names compare equal.
    // Returns the row.
    static int insertSorted(zarn::DequeModel<std::shared_ptr<SensorCategory>, SensorCategoryModelTraits>& model,
                            std::shared_ptr<SensorCategory> category, const SensorCategory* all);

private:
    zarn::String name_;
};

struct SensorCategoryModelTraits : zarn::ModelTraits<std::shared_ptr<SensorCategory>> {
    SensorCategoryModelTraits();
};

using SensorCategoriesModel = zarn::DequeModel<std::shared_ptr<SensorCategory>, SensorCategoryModelTraits>;

class SensorLibrary {
public:
    static constexpr char16_t kFileName[] = u"sensors.library";
    // Refused before reading: a library is a few hundred sensors.
    static constexpr uint64_t kMaxFileSize = 64u << 20;

    // The program's library. Until a file has loaded, each call looks for
    // one: with the program's run-time files, else in the user's data folder.
    // A file that fails to load raises zarn::Exception here, and the next
    // call tries again.
    static SensorLibrary& instance();

    // An empty library: "All" alone.
    SensorLibrary();
    SensorLibrary(const SensorLibrary&) = delete;
    SensorLibrary& operator=(const SensorLibrary&) = delete;

    // Loads the first folder's file that exists; false when neither has one.
    bool loadFromFolders(const zarn::String& programFolder, const zarn::String& userFolder);
    // Replaces the library by the file's. zarn::Exception "Could not load
    // sensor library: %0" when the file cannot be read, "Invalid sensor
    // library" when it holds none; the previous library then stays.
    void load(const zarn::String& path);
    bool isLoaded() const noexcept { return loaded_; }

    SensorCategoriesModel& categories() noexcept { return *categories_; }
    const std::shared_ptr<SensorCategory>& allCategory() const noexcept { return all_; }
    // Made and put in display order when missing; names compare exactly.
    std::shared_ptr<SensorCategory> categoryNamed(const zarn::String& name);
    // The first library sensor of the setup sensor's name with the same content.
    std::shared_ptr<SensorLibraryItem> findLibraryItem(const SetupItem& sensorItem) const;
    // The sensor's description: its first notes child's text.
    static zarn::String notesOf(const SensorLibraryItem& item);

    OP5_SESSION session() const noexcept { return library_.handle(); }

private:
    void rebuild(OP5_ITEM libraryItem);
    void resetCategories();

    Opalite5::Session library_;
    // A second session that lives as long as the library.
    Opalite5::Session scratch_;
    std::map<zarn::String, std::shared_ptr<SensorCategory>> byName_;
    std::unique_ptr<SensorCategoriesModel> categories_;
    std::shared_ptr<SensorCategory> all_;
    bool loaded_ = false;
};
