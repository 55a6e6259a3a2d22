#include <screens/gauges/GaugeCopyData.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>

#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite/ItemIterator.h>
#include <opalite/UuidRegenerator.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"


namespace {

zarn::String gaugeCopyDataError(const char16_t* prefix, const char* storeText)
{
    return zarn::String(prefix) + zarn::fromUtf8(storeText);
}

} // namespace

GaugeCopyData::GaugeCopyData(GaugeModel* model) : model_(model)
{
    session_.setCurrentItem(session_.root());
    if (!Opalite5::appendItem(session_.root(), TID_COPY_DATA))
        throw zarn::Exception(gaugeCopyDataError(u"Could not add TID_COPY_DATA: ", session_.lastErrorString()));
}

GaugeCopyData::~GaugeCopyData() = default;

OP5_ITEM GaugeCopyData::copyRoot() const
{
    OP5_ITEM root = session_.root();
    return root && OP5_getItemCount(root, TID_COPY_DATA) > 0 ? OP5_getItem(root, TID_COPY_DATA, 0) : nullptr;
}

bool GaugeCopyData::findRoot()
{
    OP5_ITEM found = copyRoot();
    session_.setCurrentItem(found ? found : session_.root());
    return found != nullptr;
}

void GaugeCopyData::beginGroup()
{
    if (depth_++ > 0)
        return;
    if (!findRoot()) {
        depth_ = 0;
        throw zarn::InternalException(
            zarn::String(u"GaugeCopyData::beginGroup called for item without a TID_COPY_DATA root"));
    }
    if (!session_.appendItem(TID_GROUP)) {
        depth_ = 0;
        throw zarn::Exception(gaugeCopyDataError(u"Could not add group: ", session_.lastErrorString()));
    }
    lastIndex_ = -1;
}

void GaugeCopyData::endGroup()
{
    if (depth_ == 0)
        throw zarn::InternalException(
            zarn::String(u"GaugeCopyData::endGroup called more times than GaugeCopyData::beginGroup"));
    --depth_;
}

void GaugeCopyData::addItem(const zarn::RCPtr<SetupItem>& item)
{
    if (depth_ == 0)
        throw zarn::InternalException(zarn::String(u"GaugeCopyData::addItem called without a grouping scope"));
    if (!item || !item->isValid())
        return;
    OP5_ITEM scope = session_.currentItem();
    const int index = item->index();
    if (lastIndex_ == -1) {
        lastIndex_ = index;
        const int32_t stored = index;
        OP5_setValue(scope, VID_INDEX_32, &stored, sizeof stored);
    } else if (index != ++lastIndex_) {
        throw zarn::InternalException(
            zarn::String(u"GaugeCopyData::addItem unexpected index value due to non-consecutive items"));
    }
    if (!item->copyStoreItemTo(scope))
        throw zarn::Exception(gaugeCopyDataError(u"Could not copy gauge: ", session_.lastErrorString()));
}

void GaugeCopyData::regenerateOpaliteUuids()
{
    OP5_ITEM root = copyRoot();
    if (!root)
        throw zarn::InternalException(
            zarn::String(u"GaugeCopyData::regenerateOpaliteUuids called for item without a TID_COPY_DATA root"));
    // One map for the whole copy: a group and its members' references keep matching.
    Opalite5::UuidRegenerator regenerator;
    regenerator.regenerateTree(root);
    regenerator.remapReferences(root);
}

zarn::ByteBuffer GaugeCopyData::saveToBytes()
{
    zarn::ByteBuffer bytes;
    if (session_.saveToBuffer(bytes) != 0)
        throw zarn::Exception(gaugeCopyDataError(u"Could not save copy data: ", session_.lastErrorString()));
    return bytes;
}

bool GaugeCopyData::readFromBytes(const void* bytes, std::size_t size)
{
    if (!bytes || size == 0) {
        zarn::logging::error("Could not read buffer from data object");
        return false;
    }
    if (session_.openFromMemory(bytes, size) != 0) {
        zarn::logging::error("Opalite could not deserialize data object");
        return false;
    }
    depth_ = 0;
    lastIndex_ = -1;
    if (!findRoot()) {
        zarn::logging::error("Opalite data does not appear to be valid copy data");
        return false;
    }
    return true;
}

std::size_t GaugeCopyData::scopeCount() const
{
    OP5_ITEM root = copyRoot();
    return root ? OP5_getItemCount(root, TID_GROUP) : 0;
}

int GaugeCopyData::pasteDropPosition(const zarn::ModelIndex& target)
{
    return target.isRoot() ? 2 : 1;
}

zarn::ModelSelection GaugeCopyData::paste(const zarn::ModelIndex& target)
{
    OP5_ITEM root = copyRoot();
    if (!root)
        throw zarn::InternalException(zarn::String(u"GaugeCopyData::paste called for item without a TID_COPY_DATA root"));
    zarn::ModelSelection pasted;
    if (!model_)
        return pasted;
    GaugeModel::EditStep step(*model_, zarn::translate(u"Paste Gauge(s)").str());
    GaugeModel::GaugeList made;
    Opalite5::ItemIterator scopes(root, TID_GROUP);
    while (OP5_ITEM scope = scopes.next()) {
        Opalite5::ItemIterator items(scope, TID_GAUGE);
        bool madeInScope = false;
        while (OP5_ITEM item = items.next()) {
            std::shared_ptr<Gauge> gauge = model_->pasteStoreItem(item);
            // The first of a scope is the copied gauge or group; members follow it.
            if (gauge && !madeInScope) {
                made.push_back(gauge);
                madeInScope = true;
            }
        }
    }
    if (!made.empty())
        model_->dropIndexes(pasteDropPosition(target), target, model_->selectionOf(made), &pasted);
    step.commit();
    return pasted;
}
