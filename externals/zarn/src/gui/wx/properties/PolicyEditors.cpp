#include "zarn/gui/wx/properties/PolicyEditors.h"

#include <cstdint>
#include <utility>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/property/ShowExceptionMessage.h"

namespace zarn::gui::wx {

namespace {

template <typename T>
void registerPolicyEditorsOfInteger()
{
    registerPolicyEditor<T, SignedIntPolicy>();
    registerPolicyEditor<T, UnsignedIntPolicy>();
    registerPolicyEditor<T, BoundedIntPolicy>();
}

} // namespace

const std::vector<String>& installedFontFaces()
{
    // Read once: the list is long and asking the toolkit is slow.
    static const std::vector<String> faces = [] {
        std::vector<String> names;
        for (const wxString& name : wxFontEnumerator::GetFacenames())
            names.push_back(fromWx(name));
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }();
    return faces;
}

void installPropertyErrorBox()
{
    ExceptionMessageHandler previous =
        setExceptionMessageHandler([](const String& text) { msgbox::messageBoxOrQueue(text); });
    // A handler someone put in place (a test, an embedding program) stays.
    if (previous)
        setExceptionMessageHandler(std::move(previous));
}

void registerCorePolicyEditors()
{
    // Without a handler a setter's failure would reach the log only.
    installPropertyErrorBox();
    registerPolicyEditor<String, StringPropertyPolicy>();
    registerPolicyEditor<String, FormatStringPropertyPolicy>();
    registerPolicyEditor<String, ReadOnlyStringPolicy>();
    // Texts that are only shown (no setter at all) are read-only property bases.
    registerPropertyEditor(typeid(PropertyBase2<IntToType<0>, String, ReadOnlyStringPolicy>),
                           &buildRegisteredPolicyEditor<PropertyBase2<IntToType<0>, String, ReadOnlyStringPolicy>>);
    registerPropertyEditor(
        typeid(PropertyBase2<IntToType<0>, String, UndoPropertyPolicy<ReadOnlyStringPolicy>>),
        &buildRegisteredPolicyEditor<PropertyBase2<IntToType<0>, String, UndoPropertyPolicy<ReadOnlyStringPolicy>>>);
    registerPolicyEditor<String, StringMapPolicy<String>>();
    registerPolicyEditorsOfInteger<int8_t>();
    registerPolicyEditorsOfInteger<uint8_t>();
    registerPolicyEditorsOfInteger<int16_t>();
    registerPolicyEditorsOfInteger<uint16_t>();
    registerPolicyEditorsOfInteger<int32_t>();
    registerPolicyEditorsOfInteger<uint32_t>();
    registerPolicyEditor<double, RealPropertyPolicy>();
    registerPolicyEditor<bool, BoolPropertyPolicy>();
    registerPolicyEditor<bool, YesNoPolicy>();
    registerPolicyEditor<Rgba, ColourPropertyPolicy>();
    registerPolicyEditor<GaugeFont, GaugeFontPropertyPolicy>();
}

} // namespace zarn::gui::wx
