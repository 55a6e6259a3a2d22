#pragma once
// A one-column list of effects over a setup, shared by the effects the Events
// page offers and those an action has on a page.

#include <channels/events/EventEffect.h>

#include "zarn/model/Model.h"

#include <memory>
#include <vector>

class Setup;

namespace channels {

class EventEffectBaseModel : public zarn::Model {
public:
    ~EventEffectBaseModel() override;

    const std::shared_ptr<Setup>& setup() const noexcept { return setup_; }
    const std::vector<EventEffect>& effects() const noexcept { return effects_; }
    // The row's effect; null past the rows.
    const EventEffect* effectAt(int row) const;
    // The text of a row, cached per effect. An open-screen text names the
    // page as the screens show it, looked up again after any document change.
    zarn::String effectText(int row) const;

    // zarn::Model
    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    zarn::Variant value(const zarn::ModelIndex& index, int role) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;
    zarn::ModelFlags flags(const zarn::ModelIndex& index) const override;

    // Tells the views that every row may have changed.
    void reannounce();

protected:
    EventEffectBaseModel() = default;

    std::shared_ptr<Setup> setup_;
    // Mutable for the text caches.
    mutable std::vector<EventEffect> effects_;
};

} // namespace channels
