#pragma once
// Editors of properties whose value policy is headless. Such a policy cannot
// build a window itself, so the GUI layer registers one builder per property
// class (the typed base, PropertyBase2<Mode, T, Policy>) and the property asks
// for it when a form or grid wants an editor. Registration happens on the GUI
// thread before the first editor is asked for.

#include <typeindex>

class wxWindow;

namespace zarn {

class Model;
class Property;

// Builds the editor of a property of the registered class; the property is
// of exactly that class (or derived from it), so the builder may cast it.
using PropertyEditorBuilder = wxWindow* (*)(Model* model, Property& property, wxWindow* parent, long style);

// Moves an editor the class's builder made for previous (null once it died)
// over to the property; false, the editor untouched, when it cannot.
using PropertyEditorRebinder = bool (*)(Model* model, Property& property, Property* previous, wxWindow* editor);

// A second registration of the same class replaces the first; a class may
// have no rebinder.
void registerPropertyEditor(std::type_index propertyClass, PropertyEditorBuilder builder,
                            PropertyEditorRebinder rebinder = nullptr);
// Null when nothing is registered for the class.
PropertyEditorBuilder findPropertyEditor(std::type_index propertyClass) noexcept;
PropertyEditorRebinder findPropertyEditorRebinder(std::type_index propertyClass) noexcept;

} // namespace zarn
