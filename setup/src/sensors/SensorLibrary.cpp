/*
 * Loads a sensor library file into a session, sorts its sensors into categories for display and
 * finds the library entry that equals a given setup item. The first call to instance triggers the
 * load; load parses into a separate session, takes it over on success and has rebuild fill the
 * category models. Entries keep raw handles into the store, so library_ has to stay open as long
 * as they are in use. Matching walks both item trees in parallel, leaving out UUID and notes at
 * the top level only.
 */
#include <setup/sensors/SensorLibrary.h>

#include <opalite/ItemIterator.h>
#include <setup/document/SetupNode.h>
#include <opalite/ValueAccessors.h>
#include <opalite/XmlValueReader.h>

#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/value/EnumNameMap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Seven characters, which together with the terminator fill the eight-byte buffer that load
// compares.
constexpr char kStoreMark[] = "OPALITE";

// Builds the exception without throwing it, so the throw stays visible at the place that failed.
zarn::Exception loadFailure(const zarn::String& reason)
{
    return zarn::Exception(zarn::translate(u"Could not load sensor library: %0").arg(reason));
}

std::filesystem::path fsPath(const zarn::String& path)
{
    return std::filesystem::path(std::u16string(path));
}

// The library item of a store root: its first TID_SENSOR_LIBRARY child, live.
OP5_ITEM libraryItemOf(OP5_ITEM root)
{
    OP5_ITEM item = root ? OP5_getItem(root, TID_SENSOR_LIBRARY, 0) : nullptr;
    return item && !OP5_isItemDetached(item) ? item : nullptr;
}

// The ids of the values present, in the store's order; the top level of a
// match leaves the UUID out.
std::vector<uint16_t> matchedVids(OP5_ITEM item, bool ignoreUuid)
{
    std::vector<uint16_t> vids = Opalite5::valueList(item);
    if (ignoreUuid)
        std::erase(vids, VID_UUID_STR);
    return vids;
}

std::vector<uint16_t> matchedTids(OP5_ITEM item, bool ignoreNotes)
{
    // A library entry may carry notes that the sensor in a setup lacks; dropping the type here
    // keeps that from counting as a difference.
    std::vector<uint16_t> tids = Opalite5::typeList(item);
    if (ignoreNotes)
        std::erase(tids, TID_NOTES);
    return tids;
}

bool isMatchedText(uint16_t vid) noexcept
{
    const int kind = op5::vidDataType(vid);
    return kind == op5::vidkind::kUtf8Text || kind == op5::vidkind::kUtf16Text;
}

bool storeValuesEqual(OP5_ITEM a, OP5_ITEM b, bool ignoreUuid)
{
    const std::vector<uint16_t> vids = matchedVids(a, ignoreUuid);
    // The lists are compared in order, so a value present on one side only, or the same values in
    // another order, makes the items unequal before any contents are read.
    if (vids != matchedVids(b, ignoreUuid))
        return false;
    for (const uint16_t vid : vids) {
        if (isMatchedText(vid)) {
            // As text: the same characters are the same value, however stored.
            std::u16string textA;
            std::u16string textB;
            Opalite5::getUtf16(a, vid, textA);
            Opalite5::getUtf16(b, vid, textB);
            if (textA != textB)
                return false;
        } else if (Opalite5::getData(a, vid) != Opalite5::getData(b, vid)) {
            return false;
        }
    }
    return true;
}

bool storeChildrenEqual(OP5_ITEM a, OP5_ITEM b, bool ignoreNotes)
{
    const std::vector<uint16_t> tids = matchedTids(a, ignoreNotes);
    if (tids != matchedTids(b, ignoreNotes))
        return false;
    for (const uint16_t tid : tids) {
        // Equal counts are needed because the loop below walks only the children of a; without
        // this test, extra children in b would go unnoticed.
        if (OP5_getItemCount(a, tid) != OP5_getItemCount(b, tid))
            return false;
        Opalite5::ItemIterator children(a, tid);
        int32_t index = 0;
        while (OP5_ITEM child = children.next()) {
            // Children are paired by position within their type, so two items holding the same
            // children in another order do not match.
            OP5_ITEM other = OP5_getItem(b, tid, index++);
            if (!other || OP5_isItemDetached(other))
                return false;
            // Both flags are false from here down: a UUID or notes deeper in the tree are part of
            // the comparison, unlike at the top level.
            if (!storeValuesEqual(child, other, false) || !storeChildrenEqual(child, other, false))
                return false;
        }
    }
    return true;
}

// The store item of a setup item that is still there.
OP5_ITEM liveStoreItem(const SetupItem& item)
{
    // The setup item is asked whether it is valid before its handle is fetched, and the handle is
    // then tested again for being detached.
    OP5_ITEM handle = item.isValid() ? item.storeItem() : nullptr;
    return handle && !OP5_isItemDetached(handle) ? handle : nullptr;
}

} // namespace

// --- items and categories ---

SensorLibraryItem::SensorLibraryItem(OP5_ITEM item, bool fromLibrary)
    : item_(item), session_(OP5_getItemSession(item)), name_(Opalite5::getStringValue(item, VID_NAME)),
      category_(Opalite5::getStringValue(item, VID_CATEGORY)), fromLibrary_(fromLibrary)
{
}

bool SensorMatcher::valuesEqual(OP5_ITEM library, const SetupItem& sensor, bool ignoreUuid)
{
    OP5_ITEM other = liveStoreItem(sensor);
    return library && other && storeValuesEqual(library, other, ignoreUuid);
}

bool SensorMatcher::childrenEqual(OP5_ITEM library, const SetupItem& sensor, bool ignoreNotes)
{
    OP5_ITEM other = liveStoreItem(sensor);
    return library && other && storeChildrenEqual(library, other, ignoreNotes);
}

bool SensorLibraryItem::matches(const SetupItem& sensorItem) const
{
    // The entry holds a raw handle, so it is tested again at each match: the store item may have
    // been detached since the entry was made.
    if (!item_ || OP5_isItemDetached(item_))
        return false;
    return SensorMatcher::valuesEqual(item_, sensorItem, true) && SensorMatcher::childrenEqual(item_, sensorItem, true);
}

SensorLibraryItemModelTraits::SensorLibraryItemModelTraits()
{
    Column name;
    name.headerTextFn = [] { return zarn::translate(u"Sensor").str(); };
    name.textFn = [](const std::shared_ptr<SensorLibraryItem>& item) { return item ? item->name() : zarn::String(); };
    columns.push_back(std::move(name));
}

SensorCategoryModelTraits::SensorCategoryModelTraits()
{
    Column name;
    name.headerTextFn = [] { return zarn::translate(u"Category").str(); };
    name.textFn = [](const std::shared_ptr<SensorCategory>& category) {
        return category ? category->name() : zarn::String();
    };
    columns.push_back(std::move(name));
}

void SensorCategory::append(std::shared_ptr<SensorLibraryItem> item)
{
    // The row is added before the notification, because listeners must find it in place when they
    // are told its index. For the third item the row reported is 2.
    rows().push_back(std::move(item));
    const int row = static_cast<int>(rows().size()) - 1;
    notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
    notifySelectionReset();
}

// --- the library ---

SensorLibrary& SensorLibrary::instance()
{
    // The object is made once, but the load is tried on each call until a file has been loaded.
    // With no file in either folder, loaded_ stays false and the next call looks again.
    static SensorLibrary library;
    if (!library.loaded_)
        library.loadFromFolders(zarn::getAppDataDirectory(),
                                zarn::applicationFolder(zarn::systemfolder::kLocalAppData, false));
    return library;
}

SensorLibrary::SensorLibrary() : categories_(std::make_unique<SensorCategoriesModel>())
{
    resetCategories();
}

void SensorLibrary::resetCategories()
{
    byName_.clear();
    categories_->clear();
    const zarn::String allName = zarn::translate(u"All").str();
    // The "All" category is emptied rather than replaced. Its address stays the same, and that
    // address is how insertSorted recognises it.
    if (all_)
        all_->clear();
    else
        all_ = std::make_shared<SensorCategory>(allName);
    byName_.emplace(all_->name(), all_);
    categories_->rows().push_back(all_);
    categories_->notifyRowsInserted(zarn::ModelIndex::invalid(), 0, 0);
    categories_->notifySelectionReset();
}

bool SensorLibrary::loadFromFolders(const zarn::String& programFolder, const zarn::String& userFolder)
{
    const zarn::String name(kFileName);
    zarn::String path = programFolder.empty() ? zarn::String() : zarn::joinPath(programFolder, name);
    // The user's folder is looked at only if the program folder has no file; the two libraries are
    // not merged.
    if (path.empty() || !zarn::pathExists(path))
        path = userFolder.empty() ? zarn::String() : zarn::joinPath(userFolder, name);
    if (path.empty() || !zarn::pathExists(path))
        return false;
    load(path);
    // Set only after load has returned, so a load that throws leaves the library marked as not
    // loaded.
    loaded_ = true;
    return true;
}

void SensorLibrary::load(const zarn::String& path)
{
    std::error_code error;
    // The overload with an error code does not throw, so a missing or unreadable file is reported
    // through loadFailure like the other cases.
    const uint64_t size = std::filesystem::file_size(fsPath(path), error);
    if (error)
        throw loadFailure(zarn::fromUtf8(error.message().c_str()));
    if (size > kMaxFileSize)
        throw loadFailure(zarn::translate(u"The file is larger than %0 bytes").arg(kMaxFileSize).str());
    std::ifstream in(fsPath(path), std::ios::binary);
    if (!in)
        throw loadFailure(zarn::translate(u"The file cannot be opened").str());
    std::array<char, 8> head{};
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Ends the text after seven bytes, so strcmp compares just the mark. A file shorter than that
    // leaves zeros in the buffer and is taken as text.
    head[7] = 0;

    // Read into a session of its own: a file that fails leaves the library as it was.
    Opalite5::Session session;
    if (std::strcmp(head.data(), kStoreMark) != 0) {
        // A file of fewer than eight bytes leaves the stream failed at its end. Without clear the
        // seek would do nothing and the reader would get no data.
        in.clear();
        in.seekg(0);
        try {
            readItemsFromStream(session.root(), in);
        } catch (const zarn::Exception& e) {
            throw loadFailure(e.message());
        }
    } else {
        // The store opens the file itself by path, so the stream used for the mark is closed
        // first.
        in.close();
        // The parameters hold only the address of this text, so it has to live until open has
        // returned.
        const std::u16string wide(path);
        const OP5_PARAMS params =
            Opalite5::makeParams(OP5_KIND_PATH | OP5_KIND_READ_ONLY, reinterpret_cast<uint64_t>(wide.c_str()));
        if (session.open(&params) != 0)
            throw loadFailure(zarn::fromUtf8(session.lastErrorString()));
    }
    OP5_ITEM item = libraryItemOf(session.root());
    if (!item)
        throw zarn::Exception(zarn::translate(u"Invalid sensor library"));
    // The new session takes over before rebuild runs, because rebuild compares the item's session
    // with library_ to mark its entries as coming from the library.
    library_ = std::move(session);
    rebuild(item);
}

void SensorLibrary::rebuild(OP5_ITEM libraryItem)
{
    resetCategories();
    const bool fromLibrary = OP5_getItemSession(libraryItem) == library_.handle();
    for (const uint16_t tid : Opalite5::typeList(libraryItem)) {
        Opalite5::ItemIterator children(libraryItem, tid);
        while (OP5_ITEM child = children.next()) {
            auto sensor = std::make_shared<SensorLibraryItem>(child, fromLibrary);
            // Each sensor is shared between its own category and "All"; the pointer is moved only
            // in the second call, when the first no longer needs it.
            categoryNamed(sensor->category())->append(sensor);
            all_->append(std::move(sensor));
        }
    }
}

std::shared_ptr<SensorCategory> SensorLibrary::categoryNamed(const zarn::String& name)
{
    if (auto found = byName_.find(name); found != byName_.end())
        return found->second;
    auto category = std::make_shared<SensorCategory>(name);
    byName_.emplace(name, category);
    // The category enters the model while still empty, and rebuild then appends to it through the
    // returned pointer.
    SensorCategory::insertSorted(*categories_, category, all_.get());
    return category;
}

int SensorCategory::insertSorted(SensorCategoriesModel& model, std::shared_ptr<SensorCategory> category,
                                 const SensorCategory* all)
{
    // Only the library's own "All" leads; a category merely named so sorts by name.
    const auto before = [all](const std::shared_ptr<SensorCategory>& a, const std::shared_ptr<SensorCategory>& b) {
        // The test for b comes first, so comparing "All" with itself gives false, as a strict
        // ordering must.
        if (b.get() == all)
            return false;
        if (a.get() == all)
            return true;
        return zarn::compareNamesNoCase(a->name(), b->name()) < 0;
    };
    auto& rows = model.rows();
    // upper_bound puts a new category after those with an equal name. With rows All, Engine and
    // Speed, "Fuel" goes to row 2 and Speed moves to 3.
    const auto at = std::upper_bound(rows.begin(), rows.end(), category, before);
    const int row = static_cast<int>(at - rows.begin());
    rows.insert(at, std::move(category));
    model.notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
    model.notifySelectionReset();
    return row;
}

std::shared_ptr<SensorLibraryItem> SensorLibrary::findLibraryItem(const SetupItem& sensorItem) const
{
    std::u16string name;
    sensorItem.getUtf16(VID_NAME, name);
    for (const std::shared_ptr<SensorCategory>& category : categories_->rows()) {
        for (const std::shared_ptr<SensorLibraryItem>& sensor : category->rows()) {
            // The name is compared first because it is cheap; the walk through both trees runs
            // only for entries whose name is exactly equal, case included.
            if (sensor && std::u16string_view(sensor->name()) == name && sensor->matches(sensorItem))
                return sensor;
        }
    }
    return nullptr;
}

zarn::String SensorLibrary::notesOf(const SensorLibraryItem& item)
{
    // Only the first notes item is read. An entry without a store item, without notes or with
    // detached ones gives an empty string.
    OP5_ITEM notes = item.storeItem() ? OP5_getItem(item.storeItem(), TID_NOTES, 0) : nullptr;
    if (!notes || OP5_isItemDetached(notes))
        return {};
    return Opalite5::getStringValue(notes, VID_LONG_VARSTR);
}
