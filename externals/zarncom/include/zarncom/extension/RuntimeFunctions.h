#pragma once
// zarncom::RuntimeFunctions: the functions of a definition extension made
// live for one calibration. Each function's "enable_if" becomes an enabler
// formula that follows the calibration's values; a function not in use (its
// formula false, or a function above it not in use) has its objects
// disabled, and they are enabled again when it comes back. Sub-functions
// follow their parent unless its "exclude" "functions" names them.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/markup/parsers/Reporter.h"
#include "zarncom/definition/ICalibration.h"
#include "zarncom/extension/EcuDefExtension.h"
#include "zarncom/formula/EnablerFormula.h"

namespace zarncom {

class MetaObject;
class RuntimeFunctions;

class RuntimeFunction : public std::enable_shared_from_this<RuntimeFunction> {
public:
    RuntimeFunction(RuntimeFunctions& owner, std::shared_ptr<const EcuDefExtension::Function> function,
                    ICalibration* calibration, zarn::parsers::Reporter& reporter);
    RuntimeFunction(const RuntimeFunction&) = delete;
    RuntimeFunction& operator=(const RuntimeFunction&) = delete;
    ~RuntimeFunction();

    // The formula's value changed: the owner updates on its next batch.
    void onFormulaChanged(bool value);

    const EcuDefExtension::Function& function() const noexcept { return *function_; }
    EnablerFormula* formula() const noexcept { return formula_.get(); }
    const std::vector<zarn::GuardedPtr<MetaObject>>& boundItems() const noexcept { return boundItems_; }
    const std::vector<zarn::GuardedPtr<MetaObject>>& controlledItems() const noexcept { return controlledItems_; }
    bool enabled() const noexcept { return enabled_; }
    bool active() const noexcept { return active_; }
    bool conditional() const noexcept { return conditional_; }

private:
    friend class RuntimeFunctions;
    void bind(ICalibration* calibration);

    RuntimeFunctions& owner_;
    std::shared_ptr<const EcuDefExtension::Function> function_;
    std::unique_ptr<EnablerFormula> formula_;
    std::vector<zarn::GuardedPtr<MetaObject>> boundItems_;
    std::vector<zarn::GuardedPtr<MetaObject>> controlledItems_;
    std::vector<std::weak_ptr<RuntimeFunction>> enabledDeps_;
    bool enabled_ = true;
    bool active_ = true;
    bool conditional_ = false;
};

class RuntimeFunctions {
public:
    RuntimeFunctions(const EcuDefExtension& extension, ICalibration* calibration, zarn::parsers::Reporter& reporter);
    RuntimeFunctions(const RuntimeFunctions&) = delete;
    RuntimeFunctions& operator=(const RuntimeFunctions&) = delete;
    // Enables again what the functions hold disabled, without recording it.
    ~RuntimeFunctions();

    void markDirty() noexcept { dirty_ = true; }
    bool dirty() const noexcept { return dirty_; }
    // Switches the objects whose function came into or out of use, each
    // switched object's reference appended to changes (when given); true
    // when one was switched. Nothing happens while nothing changed.
    bool update(std::vector<ChangeDetail>* changes);

    const std::vector<std::shared_ptr<RuntimeFunction>>& topLevel() const noexcept { return topLevel_; }
    std::shared_ptr<RuntimeFunction> find(const std::string& id) const;
    size_t size() const noexcept { return order_.size(); }

private:
    void propagate(RuntimeFunction& function, bool parentActive, bool parentConditional,
                   std::unordered_set<const RuntimeFunction*>& path);

    zarn::GuardedPtr<ICalibration> calibration_;
    std::vector<std::shared_ptr<RuntimeFunction>> topLevel_;
    std::unordered_map<std::string, std::shared_ptr<RuntimeFunction>> byId_;
    // byId_'s entries in the order they were made.
    std::vector<std::shared_ptr<RuntimeFunction>> order_;
    std::unordered_set<MetaObject*> disabledSet_;
    std::unordered_set<MetaObject*> enabledSet_;
    std::vector<zarn::GuardedPtr<MetaObject>> disabledItems_;
    bool dirty_ = true;
};

} // namespace zarncom
