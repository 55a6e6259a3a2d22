#pragma once
// Copied gauges on their way through the clipboard: a small store document
// of its own whose root holds one copy-data item; under it, one group per
// copied gauge (a group with its members in one) holding copies of the
// gauge items and the page index they came from. Pasting appends copies of
// those items to a page and puts the pasted gauges next to a target.

#include <opalite/Session.h>

#include "zarn/base/ByteBuffer.h"
#include "zarn/base/RCPtr.h"
#include "zarn/model/ModelSelection.h"

#include <cstddef>
#include <cstdint>

class GaugeModel;
class SetupItem;

class GaugeCopyData {
public:
    // The private clipboard format the saved document travels under.
    static constexpr const char* kClipboardFormat = "GaugeCopyData-4927AC75E668";

    // For the page's model (the paste target); none is fine for copying.
    // zarn::Exception "Could not add TID_COPY_DATA: ..." when the store refuses.
    explicit GaugeCopyData(GaugeModel* model = nullptr);
    GaugeCopyData(const GaugeCopyData&) = delete;
    GaugeCopyData& operator=(const GaugeCopyData&) = delete;
    virtual ~GaugeCopyData();

    // Makes the copy-data item current; false (the store root current) when none.
    bool findRoot();
    // Scopes nest; items added inside the outermost one share its group.
    virtual void beginGroup();
    virtual void endGroup();
    // Copies a gauge item of a page; items of one scope must be consecutive.
    virtual void addItem(const zarn::RCPtr<SetupItem>& item);
    // Fresh UUIDs for the copied groups, the members' group references following.
    void regenerateOpaliteUuids();

    // The saved document: the bytes that go on the clipboard.
    zarn::ByteBuffer saveToBytes();
    // Replaces the document by saved bytes; false, with the error logged,
    // for bytes that are no store document or hold no copy data.
    bool readFromBytes(const void* bytes, std::size_t size);

    // Appends the copied gauges to the model's page as one step and puts them
    // after the target gauge (at the end of the page for the root or an
    // invalid index); answers the pasted top-level gauges.
    zarn::ModelSelection paste(const zarn::ModelIndex& target);
    // 2 (into) for the root index, 1 (after) for a gauge's.
    static int pasteDropPosition(const zarn::ModelIndex& target);

    // The outermost scopes held (one per copied top-level gauge).
    std::size_t scopeCount() const;

private:
    OP5_ITEM copyRoot() const;

    GaugeModel* model_;
    Opalite5::LegacySession session_;
    int depth_ = 0;
    int lastIndex_ = -1;
};
