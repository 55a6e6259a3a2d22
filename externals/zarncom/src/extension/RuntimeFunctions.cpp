/*
 * Switches calibration objects on and off according to the functions an extension declares. For
 * each declared function a RuntimeFunction compiles the condition, keeps its latest value in
 * enabled_ and looks up the objects the function names. A formula with a new value only marks the
 * owning RuntimeFunctions dirty; the objects stay as they are until update() is called. update()
 * then carries the active state down from the top-level functions, works out which objects are
 * disabled and touches those whose state differs. disabledItems_ remembers between updates what
 * was switched off, and lets the destructor switch it on again.
 */
#include "zarncom/extension/RuntimeFunctions.h"

#include <algorithm>

#include "zarncom/calibration/Calibration.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/MetaObject.h"

namespace zarncom {

namespace {

// A message of the formula placed where its text stands in the extension file.
zarn::parsers::ErrorInfo runtimeMessageInFile(const zarn::parsers::ErrorInfo& message, const Expression& expr)
{
    zarn::parsers::ErrorInfo moved = message;
    zarn::parsers::SourceLocation& at = moved.location;
    at.fileName = expr.fileName;
    if (message.location.line <= 1) {
        at.line = expr.line;
        at.column = expr.column + message.location.column;
    } else {
        at.line = expr.line + message.location.line - 1;
        at.column = message.location.column;
    }
    at.offset = expr.spanStart + message.location.offset;
    // The marked range runs to the end of the expression; an offset at or past spanEnd gives
    // length 0.
    at.length = expr.spanEnd > at.offset ? expr.spanEnd - at.offset : 0;
    return moved;
}

Zin* runtimeDefinitionOf(ICalibration* calibration)
{
    Calibration* cal = calibration != nullptr ? calibration->asCalibration() : nullptr;
    return cal != nullptr ? cal->definition() : nullptr;
}

} // namespace

RuntimeFunction::RuntimeFunction(RuntimeFunctions& owner, std::shared_ptr<const EcuDefExtension::Function> function,
                                 ICalibration* calibration, zarn::parsers::Reporter& reporter)
    : owner_(owner), function_(std::move(function))
{
    // A written expression wins over an option name, which is turned into an option('...')
    // formula. With neither, formula_ stays null and propagate() sees a function without a
    // condition of its own.
    const EcuDefExtension::EnableIf& condition = function_->enableIf;
    std::string text;
    const Expression* source = &condition.expr;
    if (!condition.expr.text.empty()) {
        text = condition.expr.text;
    } else if (!condition.option.empty()) {
        text = "option('" + condition.option + "')";
        source = &condition.optionSource;
    }
    if (!text.empty()) {
        // The order of the calls matters: setText() compiles against the calibration already set
        // and hands the first value to the callback, so both must be in place before it.
        formula_ = std::make_unique<EnablerFormula>();
        formula_->setCalibration(calibration);
        formula_->setValueChangedCallback([this](bool value) { onFormulaChanged(value); });
        // Extension files are UTF-8: names and expressions stay so.
        formula_->setText(zarn::fromUtf8(text));
        for (const zarn::parsers::ErrorInfo& message : formula_->messages())
            reporter.report(runtimeMessageInFile(message, *source));
    }
    bind(calibration);
}

RuntimeFunction::~RuntimeFunction()
{
    // The formula goes first: its callback names this function.
    formula_.reset();
}

void RuntimeFunction::onFormulaChanged(bool value)
{
    // The formula calls back after each successful evaluation, also with an unchanged value; only
    // a real change makes the owner work again.
    if (value == enabled_)
        return;
    enabled_ = value;
    owner_.markDirty();
}

void RuntimeFunction::bind(ICalibration* calibration)
{
    Zin* zin = runtimeDefinitionOf(calibration);
    // Without a definition both item lists stay empty: the function can still pass its state to
    // sub-functions but controls no object.
    if (zin == nullptr)
        return;
    const auto name = [](const std::string& text) { return zarn::fromUtf8(text); };
    // Each flag turns on one kind of lookup, and a name can hit several, so with all four set it
    // adds up to four objects. Names the definition does not know are dropped without a message.
    // One object can enter the list twice, which update() allows for.
    const auto addAll = [&](std::vector<MetaObject*>& out, const std::string& text, bool option, bool table,
                            bool map, bool object) {
        const zarn::String n = name(text);
        if (object)
            if (MetaObject* found = zin->parameterByName(n))
                out.push_back(found);
        if (option)
            if (MetaObject* found = zin->optionByName(n))
                out.push_back(found);
        if (map)
            if (MetaObject* found = zin->mapByName(n))
                out.push_back(found);
        if (table)
            if (MetaObject* found = zin->tableByName(n))
                out.push_back(found);
    };
    const EcuDefExtension::Function& f = *function_;
    std::vector<MetaObject*> bound;
    for (const std::string& n : f.locals)
        addAll(bound, n, false, false, false, true);
    for (const std::string& n : f.channels)
        addAll(bound, n, false, false, false, true);
    for (const std::string& n : f.options)
        addAll(bound, n, true, false, false, false);
    for (const std::string& n : f.maps)
        addAll(bound, n, false, false, true, false);
    for (const std::string& n : f.tables)
        addAll(bound, n, false, true, false, false);
    for (const std::string& n : f.objects)
        addAll(bound, n, true, true, true, true);
    // Inputs and outputs are named but decide nothing.
    std::vector<MetaObject*> unused;
    for (const std::string& n : f.inputs)
        addAll(unused, n, false, false, false, true);
    for (const std::string& n : f.outputs)
        addAll(unused, n, false, false, false, true);

    const EcuDefExtension::Exclude& x = f.enableIf.exclude;
    std::vector<MetaObject*> excluded;
    for (const std::string& n : x.options)
        addAll(excluded, n, true, false, false, false);
    for (const std::string& n : x.channels)
        addAll(excluded, n, false, false, false, true);
    for (const std::string& n : x.tables)
        addAll(excluded, n, false, true, false, false);
    for (const std::string& n : x.maps)
        addAll(excluded, n, false, false, true, false);
    for (const std::string& n : x.objects)
        addAll(excluded, n, true, true, true, true);
    // boundItems_ keeps everything the function names, while controlledItems_, the list update()
    // reads, leaves out the excluded objects.
    const std::unordered_set<MetaObject*> exclusion(excluded.begin(), excluded.end());
    for (MetaObject* object : bound) {
        boundItems_.emplace_back(object);
        if (exclusion.count(object) == 0)
            controlledItems_.emplace_back(object);
    }
}

RuntimeFunctions::RuntimeFunctions(const EcuDefExtension& extension, ICalibration* calibration,
                                   zarn::parsers::Reporter& reporter)
    : calibration_(calibration)
{
    for (const std::shared_ptr<EcuDefExtension::Function>& f : extension.allFunctions) {
        auto made = std::make_shared<RuntimeFunction>(*this, f, calibration, reporter);
        // The last function with an id wins but takes the place of the first: the ids A, B, A give
        // the order second A, then B.
        auto [at, added] = byId_.try_emplace(f->id, made);
        if (added) {
            order_.push_back(made);
        } else {
            // at->second must still hold the old pointer here, because the search compares against
            // it; it is replaced afterwards.
            for (std::shared_ptr<RuntimeFunction>& entry : order_)
                if (entry == at->second)
                    entry = made;
            at->second = made;
        }
    }
    // Links are made once byId_ is complete, because a function may name one that is declared
    // after it.
    std::unordered_set<const RuntimeFunction*> named;
    for (const std::shared_ptr<RuntimeFunction>& f : order_) {
        const EcuDefExtension::Function& declared = f->function();
        for (const std::string& name : declared.functions) {
            const auto found = byId_.find(name);
            if (found == byId_.end())
                continue;
            // An excluded function gets no link, so this function's state does not reach it. It
            // still counts as named below and is kept out of topLevel_.
            const std::vector<std::string>& except = declared.enableIf.exclude.functions;
            if (std::find(except.begin(), except.end(), name) == except.end())
                f->enabledDeps_.push_back(found->second);
            named.insert(found->second.get());
        }
    }
    for (const std::shared_ptr<RuntimeFunction>& f : order_)
        if (named.count(f.get()) == 0)
            topLevel_.push_back(f);
}

RuntimeFunctions::~RuntimeFunctions()
{
    for (const zarn::GuardedPtr<MetaObject>& item : disabledItems_)
        if (MetaObject* object = item.get())
            object->setEnabled(true);
}

std::shared_ptr<RuntimeFunction> RuntimeFunctions::find(const std::string& id) const
{
    const auto found = byId_.find(id);
    return found != byId_.end() ? found->second : nullptr;
}

void RuntimeFunctions::propagate(RuntimeFunction& f, bool parentActive, bool parentConditional,
                                 std::unordered_set<const RuntimeFunction*>& path)
{
    // Each visit overwrites both states, so a function with two parents ends with the result of
    // the parent walked last.
    f.active_ = parentActive && f.enabled_;
    f.conditional_ = f.formula_ != nullptr || parentConditional;
    // A function already on the way down is not entered again: a cycle of
    // sub-functions would never end.
    path.insert(&f);
    for (const std::weak_ptr<RuntimeFunction>& weak : f.enabledDeps_)
        if (const std::shared_ptr<RuntimeFunction> g = weak.lock(); g && path.count(g.get()) == 0)
            propagate(*g, f.active_, f.conditional_, path);
    // Only the functions on the current way down stay in path, so one that two parents share is
    // still walked under each of them.
    path.erase(&f);
}

bool RuntimeFunctions::update(std::vector<ChangeDetail>* changes)
{
    if (!dirty_)
        return false;
    // A function that no walk reaches counts as active.
    for (const std::shared_ptr<RuntimeFunction>& f : order_)
        f->active_ = true;
    std::unordered_set<const RuntimeFunction*> path;
    for (const std::shared_ptr<RuntimeFunction>& f : topLevel_)
        propagate(*f, true, false, path);
    dirty_ = false;
    disabledSet_.clear();
    enabledSet_.clear();
    for (const std::shared_ptr<RuntimeFunction>& f : order_) {
        // Without a formula of its own or above it a function has no say, and its objects are not
        // considered.
        if (!f->conditional_)
            continue;
        for (const zarn::GuardedPtr<MetaObject>& item : f->controlledItems_) {
            MetaObject* object = item.get();
            if (object == nullptr)
                continue;
            // One active function is enough: an object controlled by an inactive A and an active B
            // ends in enabledSet_ whichever comes first in order_. The two sets never share an
            // object.
            if (f->active_) {
                disabledSet_.erase(object);
                enabledSet_.insert(object);
            } else if (enabledSet_.count(object) == 0) {
                disabledSet_.insert(object);
            }
        }
    }
    // What the last update disabled and nothing disables now has to be switched on again.
    for (const zarn::GuardedPtr<MetaObject>& item : disabledItems_)
        if (MetaObject* object = item.get(); object != nullptr && disabledSet_.count(object) == 0)
            enabledSet_.insert(object);
    // In a fixed order, so that the changes come out the same every time.
    std::vector<MetaObject*> disabled;
    for (const std::shared_ptr<RuntimeFunction>& f : order_)
        for (const zarn::GuardedPtr<MetaObject>& item : f->controlledItems_)
            if (MetaObject* object = item.get(); object != nullptr && disabledSet_.count(object) != 0 &&
                                                 std::find(disabled.begin(), disabled.end(), object) == disabled.end())
                disabled.push_back(object);
    std::vector<MetaObject*> enabled;
    for (const zarn::GuardedPtr<MetaObject>& item : disabledItems_)
        if (MetaObject* object = item.get(); object != nullptr && enabledSet_.count(object) != 0)
            enabled.push_back(object);
    for (const std::shared_ptr<RuntimeFunction>& f : order_)
        for (const zarn::GuardedPtr<MetaObject>& item : f->controlledItems_)
            if (MetaObject* object = item.get(); object != nullptr && enabledSet_.count(object) != 0 &&
                                                 std::find(enabled.begin(), enabled.end(), object) == enabled.end())
                enabled.push_back(object);
    // The old list is replaced only here, since the enabled list above is built from it.
    disabledItems_.clear();
    for (MetaObject* object : disabled)
        disabledItems_.emplace_back(object);
    ICalibration* calibration = calibration_.get();
    bool switched = false;
    // switched is set even when changes is null, so the return value does not depend on whether
    // the caller wants the details.
    const auto record = [&](MetaObject& object) {
        switched = true;
        if (changes != nullptr)
            changes->push_back(object.elementRef(kNoIndexes, calibration));
    };
    // An object that is already in the wanted state is neither switched nor recorded.
    for (MetaObject* object : disabled) {
        if (object->isEnabled()) {
            object->setEnabled(false);
            record(*object);
        }
    }
    for (MetaObject* object : enabled) {
        if (!object->isEnabled()) {
            object->setEnabled(true);
            record(*object);
        }
    }
    return switched;
}

} // namespace zarncom
