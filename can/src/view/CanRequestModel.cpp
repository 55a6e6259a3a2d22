/*
 * Describes the columns of the CAN request table and keeps its rows. The traits constructor runs
 * one maker function per column, each filling in functions that read a cell from a CanRequestItem
 * and, through an editor, write back to it. Those functions look up canIdFlags and owner when they
 * are called, so a later change takes effect without rebuilding the columns. The model replaces
 * its rows in setRequests, notifying views only when the set of requests really differs, and
 * answers searches over them.
 */
#include <can/view/CanRequestModel.h>

#include <can/records/CanEnumTexts.h>
#include <can/view/CanRespondToDialog.h>

#include <wx/window.h>

#include "zarn/base/Format.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/model/Model.h"
#include "zarn/resource/AppObject.h"

#include <array>
#include <utility>

namespace can {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

String requestTr(const char16_t* text) { return zarn::translate(text).str(); }

// Indexed by column id in columnKey, so the order must follow the ids. The byte entries must be
// consecutive because columnByte adds N to kByte0.
constexpr std::array<const char*, CanRequestModelTraits::kColumnCount> kRequestKeys{
    "CanRequestModel/Name",  "CanRequestModel/When",  "CanRequestModel/ID",    "CanRequestModel/Length",
    "CanRequestModel/Byte0", "CanRequestModel/Byte1", "CanRequestModel/Byte2", "CanRequestModel/Byte3",
    "CanRequestModel/Byte4", "CanRequestModel/Byte5", "CanRequestModel/Byte6", "CanRequestModel/Byte7",
};

// The identifier cell asks for the right-aligned editor kind.
constexpr int kRequestIdEditorKind = 2;

// Cells past the length: shown, selectable, never edited.
constexpr unsigned kPastLengthFlags = 0x01u | 0x04u;
// The 0x02 bit is the one difference from kPastLengthFlags, so it alone separates a byte that can
// be edited from one that cannot.
constexpr unsigned kEditableFlags = 0x01u | 0x02u | 0x04u;

} // namespace

// Many column functions built here capture this, so the columns must not be used after the traits
// object is gone.
CanRequestModelTraits::CanRequestModelTraits()
{
    // Without an application there are no resources to draw from.
    if (zarn::AppObject::instance() != nullptr) {
        requestIcon_ = gw::Icon(zarn::findThemedResource(String(u"can-signal.png")));
        requestInfoIcon_ = gw::Icon(zarn::findThemedResource(String(u"can-signal-info.png")));
    }
    using Make = void (CanRequestModelTraits::*)(Column&);
    // Pointers to member functions let one loop treat all columns alike; the order here is the
    // order in which they are added to columns.
    constexpr std::array<Make, kColumnCount> makers{
        &CanRequestModelTraits::columnName,    &CanRequestModelTraits::columnWhen,
        &CanRequestModelTraits::columnId,      &CanRequestModelTraits::columnLength,
        &CanRequestModelTraits::columnByte<0>, &CanRequestModelTraits::columnByte<1>,
        &CanRequestModelTraits::columnByte<2>, &CanRequestModelTraits::columnByte<3>,
        &CanRequestModelTraits::columnByte<4>, &CanRequestModelTraits::columnByte<5>,
        &CanRequestModelTraits::columnByte<6>, &CanRequestModelTraits::columnByte<7>,
    };
    for (Make make : makers) {
        Column column;
        (this->*make)(column);
        // A request is only made by the page's add button, never by typing
        // into the row past the end.
        column.editorFn = [edit = std::move(column.editorFn)](CanRequestItem& request,
                                                              const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
            // A null window means no editor. It is returned for an empty request and also for a
            // column whose maker set no editorFn, which the wrapper would otherwise call.
            return request.isEmpty() || !edit ? nullptr : edit(request, params);
        };
        columns.push_back(std::move(column));
    }
}

std::string CanRequestModelTraits::columnKey(int id)
{
    // Any id outside 0 to kColumnCount - 1 gives an empty key instead of reading beyond the table.
    if (id < 0 || id >= kColumnCount)
        return {};
    return kRequestKeys[static_cast<std::size_t>(id)];
}

const zarn::ChoicePolicy<int>& CanRequestModelTraits::whenChoices()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid and all editors share one list. The rows follow the order of
    // kCanRequestWhenOrder.
    static const zarn::ChoicePolicy<int> choices = [] {
        std::vector<zarn::Choice<int>> offered;
        for (int32_t milliseconds : kCanRequestWhenOrder)
            offered.push_back(canRequestWhenChoice(milliseconds));
        return zarn::ChoicePolicy<int>(std::move(offered), 100);
    }();
    return choices;
}

String CanRequestModelTraits::idText(zarn::CanId id) const { return zarn::formatCanId(id, canIdFlags); }

String CanRequestModelTraits::whenText(const CanRequestItem& request) const
{
    // A respond-to ID takes precedence over the interval, and it is written in the same format as
    // the ID column.
    if (request.hasRespondToId())
        return zarn::translate(u"Rsp: %0").arg(idText(request.respondToId())).str();
    return canRequestWhenText(request.interval());
}

int CanRequestModelTraits::whenEditorValue(const CanRequestItem& request)
{
    // A request that answers an ID has no interval to preselect, so the editor gets the value that
    // stands for no choice.
    return request.hasRespondToId() ? kNoWhenChoice : static_cast<int>(request.interval());
}

String CanRequestModelTraits::byteText(const CanRequestItem& request, int index)
{
    // Past the length the text is empty, although the item may still hold a byte there.
    if (!request.byteInLength(index))
        return {};
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    const uint8_t byte = request.rawValueByte(index);
    // The upper four bits give the first digit and the lower four the second, so there are always
    // two: 10 is written as 0x0A and 255 as 0xFF. The final 0 ends the string.
    const char16_t text[] = {u'0', u'x', kDigits[byte >> 4], kDigits[byte & 0x0F], 0};
    return String(text);
}

gw::CanIdEdit::Options CanRequestModelTraits::idOptions() const
{
    gw::CanIdEdit::Options options;
    // Bit 1 and bit 2 are independent, so canIdFlags of 3 asks for both shifted and decimal.
    options.shifted = (canIdFlags & 1) != 0;
    options.decimal = (canIdFlags & 2) != 0;
    return options;
}

// --- declarations ---

void CanRequestModelTraits::declare(Column& column, int id, const String& header, const String& sample)
{
    declareColumn(column, id, header, sample, columnKey(id));
}

void CanRequestModelTraits::columnName(Column& column)
{
    declare(column, kName, requestTr(u"Name"), String(u"Longish Channel Name"));
    column.textFn = [](const CanRequestItem& request) { return request.name(); };
    column.hasIcon = true;
    // Read through this for each cell, so the column keeps no icon of its own.
    column.roleValueFns[zarn::kIconRole] = [this](const CanRequestItem&) { return gw::toVariant(requestIcon_); };
    column.editorFn = [this](CanRequestItem& request, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        return createTextEdit(params, request.name(), request,
                              [](CanRequestItem& row, const String& name) { row.setName(name); });
    };
}

void CanRequestModelTraits::columnWhen(Column& column)
{
    declare(column, kWhen, requestTr(u"When"), String(u"Rsp: 0x00000000XXX"));
    column.textFn = [this](const CanRequestItem& request) { return whenText(request); };
    column.editorFn = [this](CanRequestItem& request, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        return whenEditor(request, params);
    };
}

wxWindow* CanRequestModelTraits::whenEditor(CanRequestItem& request, const zarn::FieldTraitsEditorParams& params)
{
    // The respond-to dialog needs a parent window: the owner when one is set, otherwise the parent
    // the editor is created in.
    wxWindow* asker = owner != nullptr ? owner : params.parent;
    auto* box = createChoiceBox(params, whenChoices(), whenEditorValue(request), request,
                                [this, asker](CanRequestItem& row, int value) {
                                    // The list mixes two kinds of values. kRespondToChoice opens
                                    // the dialog, which leaves the request alone when cancelled;
                                    // values from 0 up are intervals; any other negative value
                                    // writes nothing.
                                    if (value == kRespondToChoice)
                                        CanRespondToDialog::ask(asker, row, idOptions());
                                    else if (value >= 0)
                                        row.setInterval(static_cast<uint16_t>(value));
                                });
    // Whatever was chosen, the choice is done with.
    box->valueChanged.connect(box, [this, slot = slotFor(params)](const int&) {
        // The owner can be gone by the time this runs, for example after a modal dialog with its
        // own event loop, so it is checked before the edit is completed.
        if (slot.ownerAlive())
            completeEdit(slot.params, false);
    });
    return box;
}

void CanRequestModelTraits::columnId(Column& column)
{
    declare(column, kId, requestTr(u"ID"), String(u"0x00000000XXX"));
    column.editorKind = kRequestIdEditorKind;
    column.textFn = [this](const CanRequestItem& request) { return idText(request.canId()); };
    column.editorFn = [this](CanRequestItem& request, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        return idEditor(request, params);
    };
}

wxWindow* CanRequestModelTraits::idEditor(CanRequestItem& request, const zarn::FieldTraitsEditorParams& params)
{
    return keptCanIdEditor(params, request.canId(), idOptions(), request,
                           [](CanRequestItem& row, zarn::CanId value) { row.setCanId(value); });
}

void CanRequestModelTraits::columnLength(Column& column)
{
    const String header = requestTr(u"Length");
    // The header with one more character serves as the sample text, as this column's numbers are
    // shorter than its title.
    declare(column, kLength, header, header + String(u"X"));
    column.textFn = [](const CanRequestItem& request) {
        return String::number(static_cast<long long>(request.readItemCanDlc()));
    };
    column.editorFn = [this](CanRequestItem& request, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        // The limits match the eight byte columns: length 0 leaves none of them editable and 8 all
        // of them.
        return createSpinBox(params, 0, 8, request.readItemCanDlc(), request,
                             [](CanRequestItem& row, int length) { row.setDlc(length); });
    };
}

template <int N>
void CanRequestModelTraits::columnByte(Column& column)
{
    // Exactly eight byte columns exist, and kByte0 + N must stay within their ids. N is a
    // compile-time constant, so the functions below can use it without capturing it.
    static_assert(N >= 0 && N < 8);
    const String header = zarn::translate(u"Byte %0").arg(N).str();
    declare(column, kByte0 + N, header, header + String(u"X"));
    column.textFn = [](const CanRequestItem& request) { return byteText(request, N); };
    column.flagsFn = [](const CanRequestItem& request) {
        // Evaluated per request, so the same column can be editable in one row and locked in the
        // next: with length 3, bytes 0 to 2 can be edited and bytes 3 to 7 cannot.
        return zarn::ModelFlags(request.byteInLength(N) ? kEditableFlags : kPastLengthFlags);
    };
    // Past the length the byte is kept, only greyed out.
    column.roleValueFns[zarn::kBackgroundColourRole] = [](const CanRequestItem& request) {
        // An empty variant inside the length means that the cell brings no background colour of
        // its own.
        return request.byteInLength(N) ? zarn::Variant() : gw::toVariant(gw::systemColour(gw::SystemColour::GreyText));
    };
    column.editorFn = [this](CanRequestItem& request, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        // The length is tested here as well as in flagsFn, so asking for an editor directly gives
        // none past the length either.
        if (!request.byteInLength(N))
            return nullptr;
        return createByteHexEdit(params, request.rawValueByte(N), request,
                                 [](CanRequestItem& row, uint8_t byte) { row.setRawValueByte(N, byte); });
    };
}

// The template body is visible only in this source file, so these instantiations provide the code
// that other source files can link to.
template void CanRequestModelTraits::columnByte<0>(Column&);
template void CanRequestModelTraits::columnByte<1>(Column&);
template void CanRequestModelTraits::columnByte<2>(Column&);
template void CanRequestModelTraits::columnByte<3>(Column&);
template void CanRequestModelTraits::columnByte<4>(Column&);
template void CanRequestModelTraits::columnByte<5>(Column&);
template void CanRequestModelTraits::columnByte<6>(Column&);
template void CanRequestModelTraits::columnByte<7>(Column&);

// --- the model ---

bool CanRequestModel::setRequests(const std::vector<CanRequestItem>& requests)
{
    // Returns false when the same requests came again and only their values were taken over, and
    // true when the rows were replaced.
    std::vector<CanRequestItem>& current = rows();
    if (current.size() == requests.size()) {
        bool same = true;
        // Rows are compared position by position, so the same requests in another order count as a
        // change, and so does one that moved to another channel. The loop stops at the first
        // difference.
        for (std::size_t i = 0; same && i < current.size(); ++i)
            same = current[i].sameRequest(requests[i]) && current[i].channel() == requests[i].channel();
        if (same) {
            // The same requests: the cells read the new values when drawn.
            current = requests;
            return false;
        }
    }
    // Notifications run foreign code that may destroy this model. The guard turns null in that
    // case, and it is tested before members are touched again.
    zarn::GuardedPtr<zarn::Model> self(this);
    clear();
    if (!self)
        return true;
    rows() = requests;
    // The last row is inclusive, so three requests announce rows 0 to 2. An empty list is skipped
    // because its last row would be -1.
    if (!rows().empty())
        notifyRowsInserted(zarn::ModelIndex::invalid(), 0, static_cast<int>(rows().size()) - 1);
    // The insert notification may have destroyed the model too, so the guard is tested once more.
    if (self)
        notifySelectionReset();
    return true;
}

int CanRequestModel::rowOf(const CanRequestItem& request) const
{
    const std::vector<CanRequestItem>& current = rows();
    // The first match wins. An empty request matches no row, so it gives -1 even if the table
    // holds an empty item. Unlike setRequests, this does not compare channels.
    for (std::size_t i = 0; i < current.size(); ++i)
        if (!request.isEmpty() && current[i].sameRequest(request))
            return static_cast<int>(i);
    return -1;
}

bool CanRequestModel::hasStartupRequest() const
{
    // Interval 0 alone is not enough: a request that responds to an ID is not sent at startup,
    // whatever its interval says.
    for (const CanRequestItem& request : rows())
        if (request.interval() == 0 && !request.hasRespondToId())
            return true;
    return false;
}

} // namespace can
