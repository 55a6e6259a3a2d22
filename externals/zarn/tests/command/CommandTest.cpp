#include "zarn/command/Command.h"
#include "zarn/command/MacroCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A command that writes what happens to it into a shared log.
class Step : public zarn::Command {
public:
    Step(Log* log, std::string label, std::set<std::string> absorbs = {})
        : log_(log), label_(std::move(label)), absorbs_(std::move(absorbs))
    {
    }
    ~Step() override { log_->push_back("~" + label_); }

    void redo() override
    {
        log_->push_back("redo " + label_);
        if (failRedo)
            throw std::runtime_error("redo failed");
    }
    void undo() override
    {
        log_->push_back("undo " + label_);
        if (failUndo)
            throw std::runtime_error("undo failed");
    }
    bool mergeWith(zarn::Command* earlier) override
    {
        auto* step = dynamic_cast<Step*>(earlier);
        if (step == nullptr || absorbs_.count(step->label_) == 0)
            return false;
        label_ = step->label_ + "+" + label_;
        step->label_ = "(absorbed " + step->label_ + ")";
        return true;
    }
    zarn::String text() const override { return zarn::String(label_); }

    bool failRedo = false;
    bool failUndo = false;

private:
    Log* log_;
    std::string label_;
    std::set<std::string> absorbs_;
};

class DerivedMacro : public zarn::MacroCommand {
public:
    using zarn::MacroCommand::MacroCommand;
};

std::vector<std::string> texts(const zarn::MacroCommand& macro)
{
    std::vector<std::string> result;
    for (const auto& child : macro.children())
        result.push_back(zarn::toUtf8(child->text()));
    return result;
}

std::unique_ptr<zarn::MacroCommand> macroOf(Log* log, const std::vector<std::string>& labels,
                                            zarn::String name = zarn::String())
{
    auto macro = std::make_unique<zarn::MacroCommand>(name);
    for (const auto& label : labels)
        macro->add(std::make_unique<Step>(log, label));
    return macro;
}

TEST(CommandTest, MacroTextFollowsNameOrFirstChildren)
{
    struct Case {
        std::vector<std::string> children;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{"A"}, "", "A"},
        {{"A", "B"}, "", "A, B"},
        {{"A", "B", "C"}, "", "A, B, ..."},
        {{"A", "B", "C", "D", "E"}, "", "A, B, ..."},
        {{"A", "B"}, "Rename", "Rename"},
        {{}, "Empty but named", "Empty but named"},
    };
    for (const Case& c : cases) {
        Log log;
        auto macro = macroOf(&log, c.children, zarn::String(c.name));
        EXPECT_EQ(zarn::toUtf8(macro->text()), c.text) << c.children.size() << " children";
    }
}

TEST(CommandTest, UndoRunsChildrenBackwardsAndRedoForwards)
{
    Log log;
    auto macro = macroOf(&log, {"A", "B", "C"});
    macro->undo();
    macro->redo();
    EXPECT_EQ(log, (Log{"undo C", "undo B", "undo A", "redo A", "redo B", "redo C"}));
}

TEST(CommandTest, DestroyingAMacroDestroysChildrenLastFirst)
{
    Log log;
    macroOf(&log, {"A", "B", "C"}).reset();
    EXPECT_EQ(log, (Log{"~C", "~B", "~A"}));
}

TEST(CommandTest, FailedChildIsRolledBackSoTheMacroStaysWhole)
{
    Log log;
    auto macro = std::make_unique<zarn::MacroCommand>();
    macro->add(std::make_unique<Step>(&log, "A"));
    auto failing = std::make_unique<Step>(&log, "B");
    Step* b = failing.get();
    macro->add(std::move(failing));
    macro->add(std::make_unique<Step>(&log, "C"));

    b->failUndo = true;
    EXPECT_THROW(macro->undo(), std::runtime_error);
    EXPECT_EQ(log, (Log{"undo C", "undo B", "redo C"}));

    log.clear();
    b->failUndo = false;
    b->failRedo = true;
    EXPECT_THROW(macro->redo(), std::runtime_error);
    EXPECT_EQ(log, (Log{"redo A", "redo B", "undo A"}));
}

TEST(CommandTest, AddTakesOwnershipAndRemoveDestroysOnlyChildren)
{
    Log log;
    auto macro = macroOf(&log, {"A", "B"});
    Step outsider(&log, "X");
    macro->remove(&outsider);
    macro->remove(nullptr);
    EXPECT_EQ(texts(*macro), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(log.empty());

    macro->remove(macro->children().front().get());
    EXPECT_EQ(log, (Log{"~A"}));
    EXPECT_EQ(texts(*macro), (std::vector<std::string>{"B"}));

    auto extra = std::make_unique<Step>(&log, "C");
    macro->add(std::move(extra));
    EXPECT_EQ(extra, nullptr);
    macro->add(nullptr);
    EXPECT_EQ(texts(*macro), (std::vector<std::string>{"B", "C"}));
}

TEST(CommandTest, MergeTakesTheChildrenOfAnExactlyPlainEarlierMacro)
{
    Log log;
    auto earlier = macroOf(&log, {"A", "B"});
    auto later = macroOf(&log, {"C"});
    EXPECT_TRUE(later->mergeWith(earlier.get()));
    EXPECT_EQ(texts(*later), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(earlier->isEmpty());

    // A derived macro absorbs a plain one; a plain one never absorbs a derived one.
    auto derived = std::make_unique<DerivedMacro>();
    derived->add(std::make_unique<Step>(&log, "D"));
    auto plain = macroOf(&log, {"P"});
    EXPECT_FALSE(plain->mergeWith(derived.get()));
    EXPECT_EQ(texts(*derived), (std::vector<std::string>{"D"}));
    EXPECT_TRUE(derived->mergeWith(plain.get()));
    EXPECT_EQ(texts(*derived), (std::vector<std::string>{"P", "D"}));

    Step step(&log, "S");
    EXPECT_FALSE(later->mergeWith(&step));
}

TEST(CommandTest, SimplifyFlattensNestedMacrosAndTakesTheFirstText)
{
    Log log;
    zarn::MacroCommand outer;
    outer.add(macroOf(&log, {"X", "Y"}));
    outer.add(macroOf(&log, {"Z"}));
    outer.simplify();
    EXPECT_EQ(texts(outer), (std::vector<std::string>{"X", "Y", "Z"}));
    EXPECT_EQ(zarn::toUtf8(outer.name()), "X, Y");

    // A named outer macro keeps its name; a derived child loses its own behaviour.
    zarn::MacroCommand named(u"Paste");
    auto derived = std::make_unique<DerivedMacro>(u"inner");
    derived->add(std::make_unique<Step>(&log, "D"));
    named.add(std::move(derived));
    named.add(std::make_unique<Step>(&log, "E"));
    named.simplify();
    EXPECT_EQ(texts(named), (std::vector<std::string>{"D", "E"}));
    EXPECT_EQ(zarn::toUtf8(named.name()), "Paste");
}

TEST(CommandTest, SimplifyMergesRunsBackwards)
{
    struct Case {
        std::set<std::string> cAbsorbs;
        std::set<std::string> bAbsorbs;
        std::vector<std::string> result;
    };
    const Case cases[] = {
        {{"B"}, {}, {"A", "B+C"}},
        {{"A", "B"}, {}, {"A+B+C"}},
        {{}, {"A"}, {"A+B", "C"}},
        {{}, {}, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        Log log;
        zarn::MacroCommand macro;
        macro.add(std::make_unique<Step>(&log, "A"));
        macro.add(std::make_unique<Step>(&log, "B", c.bAbsorbs));
        macro.add(std::make_unique<Step>(&log, "C", c.cAbsorbs));
        macro.simplify();
        EXPECT_EQ(texts(macro), c.result);
        // Absorbed commands are destroyed by the macro.
        EXPECT_EQ(log.size(), 3 - c.result.size());
    }
}

TEST(CommandTest, DeepNestingIsFlattenedAgainOnlyAfterAMerge)
{
    {
        Log log;
        zarn::MacroCommand macro(u"outer");
        auto middle = std::make_unique<zarn::MacroCommand>();
        middle->add(macroOf(&log, {"X"}));
        macro.add(std::move(middle));
        macro.add(std::make_unique<Step>(&log, "Y"));
        macro.simplify();
        ASSERT_EQ(macro.children().size(), 2u);
        EXPECT_NE(dynamic_cast<const zarn::MacroCommand*>(macro.children()[0].get()), nullptr);
    }
    {
        Log log;
        zarn::MacroCommand macro(u"outer");
        auto middle = std::make_unique<zarn::MacroCommand>();
        middle->add(macroOf(&log, {"X"}));
        macro.add(std::move(middle));
        macro.add(std::make_unique<Step>(&log, "A"));
        macro.add(std::make_unique<Step>(&log, "B", std::set<std::string>{"A"}));
        macro.simplify();
        EXPECT_EQ(texts(macro), (std::vector<std::string>{"X", "A+B"}));
    }
}

TEST(CommandTest, SimplifyOfEmptyOrSingleChildMacroChangesNothing)
{
    Log log;
    zarn::MacroCommand empty;
    empty.simplify();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.name().empty());

    zarn::MacroCommand single;
    single.add(std::make_unique<Step>(&log, "A"));
    single.simplify();
    EXPECT_EQ(texts(single), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(single.name().empty());
}

} // namespace
