/*
 * Connects GraphicPicker controls to properties that hold either a graphic or a graphic source.
 * One template, bindGraphicPicker(), serves both kinds; small overloads choose the offered model,
 * show the value and convert the user's pick. Changes run both ways between property and picker,
 * and a shared updating flag keeps a value being shown from being written back as an edit.
 */
#include <screens/graphics/GraphicPropertyEditors.h>

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicPicker.h>
#include <screens/graphics/GraphicPropertyPolicy.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/graphics/GraphicSourceModel.h>

#include <setup/document/SetupModel.h>

#include <memory>

#include "zarn/gui/wx/properties/PolicyEditors.h"

namespace gw = zarn::gui::wx;

namespace {

template <typename P>
std::shared_ptr<Setup> graphicSetupOfProperty(P& property)
{
    // The requires test lets the template compile for policies without a setupModel member; those
    // get an empty setup, as does a model that is not a SetupModel.
    if constexpr (requires { property.policy().setupModel; }) {
        if (auto* model = dynamic_cast<SetupModel*>(property.policy().setupModel))
            return model->shared_from_this();
    }
    return {};
}

zarn::Model* offeredOf(const GraphicPropertyPolicy& policy)
{
    return policy.graphics;
}
zarn::Model* offeredOf(const GraphicSourcePropertyPolicy& policy)
{
    return policy.sources;
}

void showValue(GraphicPicker& picker, const zarn::GuardedPtr<Graphic>& graphic)
{
    picker.setGraphic(graphic);
}
void showValue(GraphicPicker& picker, const zarn::GuardedPtr<GraphicSource>& source)
{
    picker.setGraphicSource(source);
}

// What the picker's choice writes: the source itself (the empty one when it
// has died), or the source's graphic.
void pickedValue(const zarn::GuardedPtr<GraphicSource>& picked, zarn::GuardedPtr<GraphicSource>& out)
{
    // A dead or empty pick is written as the shared null source, so the property receives an
    // object and not an empty pointer.
    out = picked.get() ? picked : GraphicSourceNull::instance();
}
void pickedValue(const zarn::GuardedPtr<GraphicSource>& picked, zarn::GuardedPtr<Graphic>& out)
{
    out = picked.get() ? picked->graphicAt(0) : zarn::GuardedPtr<Graphic>();
}

template <typename P>
void showProperty(P& property, GraphicPicker& picker, bool& updating)
{
    // The earlier flag value is put back at the end, so a nested call does not lift the guard
    // while an outer one is still filling the picker.
    const bool was = updating;
    updating = true;
    if (property.hasSingleValue())
        showValue(picker, property.value());
    else
        picker.setMultiple();
    updating = was;
}

template <typename P>
wxWindow* bindGraphicPicker(zarn::Model* model, zarn::Property& base, wxWindow* parent, long style)
{
    // This cast is unchecked. It holds because registerBoth() registers each instantiation under
    // the typeid of the same P.
    auto* property = &static_cast<P&>(base);
    auto* picker = new GraphicPicker(parent, style);
    // corePolicyOf() gives the policy that offeredOf() is overloaded for, also when the property
    // carries the undo wrapper.
    picker->setSetup(graphicSetupOfProperty(*property), offeredOf(gw::corePolicyOf(property->policy())));
    // Shared ownership, because both lambdas use the flag after this function has returned.
    auto updating = std::make_shared<bool>(false);
    showProperty(*property, *picker, *updating);

    // The lambdas hold guarded pointers, as property, picker and model may go away independently;
    // each is tested or passed on as a handle when a signal arrives.
    zarn::GuardedPtr<P> handle(property);
    zarn::GuardedPtr<GraphicPicker> control(picker);
    property->valueChanged.connect(picker, [handle, control, updating](const typename P::ValueType&) {
        P* p = handle.get();
        GraphicPicker* c = control.get();
        if (p && c && !p->isExpired())
            showProperty(*p, *c, *updating);
    });
    zarn::GuardedPtr<zarn::Model> owner(model);
    picker->graphicChanged.connect([handle, owner, updating](const zarn::GuardedPtr<GraphicSource>& picked) {
        if (*updating)
            return;
        typename P::ValueType value{};
        pickedValue(picked, value);
        gw::writeEditedValue(handle, value);
        if (zarn::Model* m = owner.get())
            m->notifySelectionReset();
    });
    return picker;
}

template <typename T, typename Policy>
void registerBoth()
{
    using Plain = zarn::PropertyBase2<zarn::IntToType<1>, T, Policy>;
    using Undoable = zarn::PropertyBase2<zarn::IntToType<1>, T, zarn::UndoPropertyPolicy<Policy>>;
    // Lookup goes by exact type, so the plain and the undoable property each need an entry of
    // their own.
    zarn::registerPropertyEditor(typeid(Plain), &bindGraphicPicker<Plain>);
    zarn::registerPropertyEditor(typeid(Undoable), &bindGraphicPicker<Undoable>);
}

} // namespace

void registerGraphicPropertyEditors()
{
    registerBoth<zarn::GuardedPtr<Graphic>, GraphicPropertyPolicy>();
    registerBoth<zarn::GuardedPtr<GraphicSource>, GraphicSourcePropertyPolicy>();
}
