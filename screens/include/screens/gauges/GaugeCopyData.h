#pragma once
// Copied gauges on their way through the clipboard: a small store document
// of its own whose root holds one copy-data item; under it, one group per
// copied gauge (a group with its members in one) holding copies of the
// gauge items, the page index they came from and, per gauge, copies of the
// modifier chains its references lead through. Pasting appends copies of
// those items to a page and puts the pasted gauges next to a target.

#include <opalite/Session.h>

#include "zarn/base/ByteBuffer.h"
#include "zarn/base/RCPtr.h"
#include "zarn/model/ModelSelection.h"

#include <cstddef>
#include <cstdint>
#include <optional>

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

    // Through the installed clipboard (zarn::Clipboard), under the format.
    // False when there is none or it refused the data.
    bool writeClipboard();
    // False when the clipboard holds no copied gauges or they cannot be read
    // (the reason reported).
    bool readClipboard();
    static bool isOnClipboard();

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

    // Gives a pasted gauge item its own copies of the modifier chains recorded
    // for it (one user-modifier item of the copy), linked into the page's setup.
    void relinkReferences(const zarn::RCPtr<SetupItem>& pasted, OP5_ITEM recorded);

    // The page the gauges were copied from, so that a pasted copy of its
    // number label shows the page it lands on; none in data from before.
    void setSourcePage(uint16_t page);
    std::optional<uint16_t> sourcePage() const;
    // The outermost scopes held (one per copied top-level gauge).
    std::size_t scopeCount() const;
    // The copy-data item; null when the document holds none.
    OP5_ITEM copyDataItem() const { return copyRoot(); }

private:
    OP5_ITEM copyRoot() const;
    void addModifierChains(const zarn::RCPtr<SetupItem>& item, OP5_ITEM scope);
    // What a pasted modifier's target becomes: none to keep the copied
    // record, null to remove it.
    std::optional<zarn::RCPtr<SetupItem>> pastedTarget(OP5_ITEM link, OP5_ITEM modifier, const zarn::String& name);
    void renameCopiedGradient(OP5_ITEM gradient, const std::string& name);

    GaugeModel* model_;
    Opalite5::LegacySession session_;
    int depth_ = 0;
    int lastIndex_ = -1;
};
