/*
 * Shows how accept picks a visit overload at run time. A derived object first offers itself as its
 * own type; if the visitor has no such target, it passes the call to its base, and the end of that
 * chain throws.
 */
#include "zarn/base/Visitor.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace {

struct VisitedBase {
    virtual ~VisitedBase() = default;
    virtual void accept(zarn::Visitor& visitor) { zarn::visitAsOrThrow<VisitedBase>(visitor, *this); }
};

struct VisitedDerived : VisitedBase {
    void accept(zarn::Visitor& visitor) override
    {
        // visitAs returns false when the visitor lacks this target, and only then may the base be
        // tried; otherwise one object would be visited twice.
        if (!zarn::visitAs<VisitedDerived>(visitor, *this))
            VisitedBase::accept(visitor);
    }
};

struct VisitsBaseOnly : zarn::Visitor, zarn::VTarget<VisitedBase> {
    std::string seen;
    void visit(VisitedBase&) override { seen += "base;"; }
};

struct VisitsBoth : zarn::Visitor, zarn::VTarget<VisitedBase>, zarn::VTarget<VisitedDerived> {
    std::string seen;
    void visit(VisitedBase&) override { seen += "base;"; }
    void visit(VisitedDerived&) override { seen += "derived;"; }
};

struct VisitsDerivedOnly : zarn::Visitor, zarn::VTarget<VisitedDerived> {
    void visit(VisitedDerived&) override {}
};

TEST(VisitorTest, TheMostDerivedTargetWins)
{
    VisitedDerived derived;
    VisitedBase base;
    VisitsBoth both;
    derived.accept(both);
    base.accept(both);
    EXPECT_EQ(both.seen, "derived;base;");
}

TEST(VisitorTest, AMissingTargetFallsBackToTheBase)
{
    VisitedDerived derived;
    VisitsBaseOnly visitor;
    derived.accept(visitor);
    EXPECT_EQ(visitor.seen, "base;");
}

TEST(VisitorTest, NoTargetOnTheChainThrowsBadCast)
{
    VisitedBase base;
    // A base object never offers itself as derived, so this visitor's only target is no match.
    VisitsDerivedOnly visitor;
    EXPECT_THROW(base.accept(visitor), std::bad_cast);
}

} // namespace
