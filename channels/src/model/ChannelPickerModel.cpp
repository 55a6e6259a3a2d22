/*
 * Puts an optional "{None}" row in front of the rows of a channel filter model and translates row
 * numbers between the two. No rows are stored here: texts, values and counts are read from the
 * source when asked for, with mapToSource taking the none rows off and mapFromSource adding them.
 * setSource connects the source's selection and reset signals, which are passed on so that the
 * views of this model follow it.
 */
#include <channels/model/ChannelPickerModel.h>

#include <channels/model/ChannelFilterModel.h>

#include <setup/channels/Channel.h>

#include "zarn/base/Format.h"

#include <utility>

namespace channels {

namespace {

// An index with this column stands for a row as a whole. It is accepted beside column 0 and passes
// through the mapping unchanged.
constexpr int kWholeRow = static_cast<int>(zarn::ModelIndex::kNoColumn);

// One colour callback serves all pickers. Being a local static, it is built on first use, whatever
// order other statics are initialised in.
ChannelPickerModel::NoneColour& noneColour()
{
    static ChannelPickerModel::NoneColour colour;
    return colour;
}

// The cast holds because the constructor registers this picker itself as the context. Both a and b
// are picker rows, with the none row counted.
bool ascending(const zarn::Model* context, const zarn::Model*, int, int a, int b)
{
    return static_cast<const ChannelPickerModel*>(context)->sortsBefore(a, b, true);
}

bool descending(const zarn::Model* context, const zarn::Model*, int, int a, int b)
{
    return static_cast<const ChannelPickerModel*>(context)->sortsBefore(a, b, false);
}

} // namespace

ChannelPickerModel::ChannelPickerModel(bool showNone)
    : showNone_(showNone), noneText_(zarn::translate(u"{None}").str()),
      sortPolicy_({this, &ascending}, {this, &descending})
{
}

ChannelPickerModel::~ChannelPickerModel()
{
    // Cuts the slots off before the members they use are destroyed.
    disconnect();
}

void ChannelPickerModel::setNoneColour(NoneColour colour)
{
    noneColour() = std::move(colour);
}

void ChannelPickerModel::disconnect()
{
    selectionConnection_.disconnect();
    aboutToResetConnection_.disconnect();
    resetConnection_.disconnect();
}

void ChannelPickerModel::setSource(ChannelFilterModel* source)
{
    // Setting the same source again keeps the connections and spares the views a reset.
    if (source == source_.get())
        return;
    disconnect();
    source_ = source;
    if (source) {
        selectionConnection_ = source->selectionChanged.connect(this, &ChannelPickerModel::onSourceSelection);
        // The filter model rebuilds its rows wholesale: this model's rows
        // follow, so its views must reset with it.
        aboutToResetConnection_ = source->aboutToReset.connect(this, &ChannelPickerModel::onSourceAboutToReset);
        resetConnection_ = source->reset.connect(this, &ChannelPickerModel::onSourceReset);
    }
    // Runs for a null source too, as the rows of the former source have disappeared.
    notifyAboutToReset();
    notifyReset();
}

void ChannelPickerModel::onSourceSelection(const zarn::ModelSelection& selection)
{
    notifySelection(mapSelectionFromSource(selection));
}

void ChannelPickerModel::onSourceAboutToReset()
{
    notifyAboutToReset();
}

void ChannelPickerModel::onSourceReset()
{
    // The source follows its own reset with the selection reset, which the
    // selection slot passes on.
    reset.emit();
}

zarn::GuardedPtr<Channel> ChannelPickerModel::channelAt(int row) const
{
    ChannelFilterModel* source = source_.get();
    // The none row and a missing source both give an empty pointer, so a caller that must tell
    // them apart has to look at the row.
    if (!source || isNoneRow(row))
        return {};
    return source->item(row - noneRows());
}

int ChannelPickerModel::rowOf(const zarn::GuardedPtr<Channel>& channel) const
{
    ChannelFilterModel* source = source_.get();
    if (!source)
        return -1;
    const zarn::ModelIndex found = source->indexOf(channel);
    // With one none row, source row 4 is picker row 5. A channel that the filter leaves out gives
    // -1, not the none row.
    return found.isValid() ? found.row() + noneRows() : -1;
}

bool ChannelPickerModel::sortsBefore(int a, int b, bool ascendingOrder) const
{
    // The none row comes first in both directions, and compared with itself it gives false, as a
    // strict ordering requires.
    if (isNoneRow(a))
        return !isNoneRow(b);
    if (isNoneRow(b))
        return false;
    const zarn::String left = zarn::toLower(text(index(a, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole));
    const zarn::String right = zarn::toLower(text(index(b, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole));
    // Descending order swaps the operands instead of negating the result: names that differ just
    // in case must compare false both ways, or the sort would break.
    return ascendingOrder ? left < right : right < left;
}

zarn::String ChannelPickerModel::text(const zarn::ModelIndex& index, int role) const
{
    if (isNoneRow(index.row()))
        return noneText_;
    ChannelFilterModel* source = source_.get();
    if (!source)
        return {};
    const zarn::ModelIndex mapped = mapToSource(index);
    return mapped.isValid() ? source->text(mapped, role) : zarn::String();
}

zarn::Variant ChannelPickerModel::value(const zarn::ModelIndex& index, int role) const
{
    // The callback may be unset. The none row then has no source index and falls through to the
    // base class value, as it does for other roles.
    if (role == zarn::kTextColourRole && isNoneRow(index.row()) && noneColour())
        return noneColour()();
    ChannelFilterModel* source = source_.get();
    const zarn::ModelIndex mapped = mapToSource(index);
    return source && mapped.isValid() ? source->value(mapped, role) : zarn::Model::value(index, role);
}

int ChannelPickerModel::rowCount(const zarn::ModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    ChannelFilterModel* source = source_.get();
    return noneRows() + (source ? source->rowCount() : 0);
}

int ChannelPickerModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

zarn::String ChannelPickerModel::columnHeaderText(int, const zarn::ModelIndex&) const
{
    return zarn::translate(u"Name").str();
}

zarn::ModelIndex ChannelPickerModel::index(int row, int column, const zarn::ModelIndex&) const
{
    return zarn::ModelIndex(row, column);
}

bool ChannelPickerModel::isValidIndex(const zarn::ModelIndex& index) const
{
    return index.row() >= 0 && index.row() < rowCount() && (index.column() == 0 || index.column() == kWholeRow);
}

zarn::ModelIndex ChannelPickerModel::mapToSource(const zarn::ModelIndex& index) const
{
    // The first test also turns away negative rows, because noneRows() is a count and cannot be
    // below zero.
    if (index.row() < noneRows() || isNoneRow(index.row()))
        return zarn::ModelIndex::invalid();
    return zarn::ModelIndex(index.row() - noneRows(), index.column());
}

zarn::ModelIndex ChannelPickerModel::mapFromSource(const zarn::ModelIndex& sourceIndex) const
{
    if (sourceIndex.row() < 0 || (sourceIndex.column() != 0 && sourceIndex.column() != kWholeRow))
        return zarn::ModelIndex::invalid();
    return zarn::ModelIndex(sourceIndex.row() + noneRows(), sourceIndex.column());
}

zarn::ModelSelection ChannelPickerModel::mapSelectionFromSource(const zarn::ModelSelection& sourceSelection) const
{
    return mapEach(sourceSelection, &ChannelPickerModel::mapFromSource);
}

zarn::ModelSelection ChannelPickerModel::mapSelectionToSource(const zarn::ModelSelection& selection) const
{
    return mapEach(selection, &ChannelPickerModel::mapToSource);
}

zarn::ModelSelection ChannelPickerModel::mapEach(const zarn::ModelSelection& selection, MapIndex map) const
{
    // Serves both directions: map is one of the two mapping members, called on this model for an
    // index of the selection.
    return mapEachIndex(selection, [&](const zarn::ModelIndex& index) { return (this->*map)(index); });
}

} // namespace channels
