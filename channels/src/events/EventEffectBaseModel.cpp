/*
 * Presents a list of effects as a one-column, read-only table whose texts are built on demand and
 * cached in the effects themselves. Derived models fill the shared effects_ and setup_ and then
 * call reannounce() so that views read the rows again. Display, edit and sort roles all give the
 * same text.
 */
#include <channels/events/EventEffectBaseModel.h>

#include <setup/document/Setup.h>

#include "zarn/base/Format.h"

namespace channels {

EventEffectBaseModel::~EventEffectBaseModel() = default;

const EventEffect* EventEffectBaseModel::effectAt(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < effects_.size() ? &effects_[static_cast<size_t>(row)] : nullptr;
}

zarn::String EventEffectBaseModel::effectText(int row) const
{
    // An out-of-range row gives an empty text.
    if (row < 0 || static_cast<size_t>(row) >= effects_.size())
        return {};
    EventEffect& effect = effects_[static_cast<size_t>(row)];
    const bool openScreen = effect.kind == kEffectOpenScreen;
    const uint64_t now = setup_ ? setup_->changeCount() : 0;
    // Only open-screen texts depend on the document, since they show a page name that can be
    // edited. They are rebuilt once the change count moves; other texts stay cached.
    if (!effect.cachedText.empty() && !(openScreen && effect.cachedAt != now))
        return effect.cachedText;
    effect.cachedText.clear();
    if (openScreen && setup_) {
        bool ok = false;
        const unsigned id = effect.name.toUInt(&ok);
        // The name must parse as a number, fit 16 bits and match an existing page. Otherwise the
        // plain text from effectKindText() is used below.
        if (ok && id <= 0xFFFF && setup_->screen().pageItem(static_cast<uint16_t>(id))) {
            // Page "3" named "Race" becomes "Open screen 3: Race".
            const zarn::String label =
                effect.name + zarn::String(u": ") + setup_->screen().pageName(static_cast<uint16_t>(id));
            effect.cachedText = zarn::translate(u"Open screen %0").arg(label).str();
        }
    }
    if (effect.cachedText.empty())
        effect.cachedText = effectKindText(effect.name, effect.kind);
    effect.cachedAt = now;
    return effect.cachedText;
}

int EventEffectBaseModel::rowCount(const zarn::ModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(effects_.size());
}

int EventEffectBaseModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

zarn::String EventEffectBaseModel::text(const zarn::ModelIndex& index, int) const
{
    return effectText(index.row());
}

zarn::Variant EventEffectBaseModel::value(const zarn::ModelIndex& index, int role) const
{
    if (role == zarn::kDisplayRole || role == zarn::kEditRole || role == zarn::kSortRole)
        return zarn::Variant(effectText(index.row()));
    return zarn::Model::value(index, role);
}

zarn::String EventEffectBaseModel::columnHeaderText(int, const zarn::ModelIndex&) const
{
    return zarn::translate(u"Effect");
}

zarn::ModelFlags EventEffectBaseModel::flags(const zarn::ModelIndex& index) const
{
    if (!isValidIndex(index))
        return zarn::ModelFlags();
    return zarn::ModelFlag::Enabled | zarn::ModelFlag::Selectable;
}

void EventEffectBaseModel::reannounce()
{
    notifyAboutToReset();
    notifyReset();
}

} // namespace channels
