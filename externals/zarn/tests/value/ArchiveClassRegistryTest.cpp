/*
 * Checks that a class registry saves an object behind a base-class pointer under its registered
 * name and loads it back as the matching class. The shape classes share one registry, built on
 * first use, and one counter of living objects kept by their base constructor and destructor.
 * Loads begin with a Circle already in the pointer, so an empty result or a Square proves that the
 * pointer was replaced. The cases cover the round trip, names that match no class, a load that
 * throws halfway, and saving an empty or unregistered object.
 */
#include "zarn/value/ArchiveClassRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "zarn/io/ArchiveException.h"
#include "zarn/value/ArchiveXmlDoc.h"

using namespace zarn;

namespace {

int liveShapes = 0;

struct Shape : thread::RCObjectBase {
    Shape() { ++liveShapes; }
    ~Shape() override { --liveShapes; }
    virtual void serialize(Archive& archive) = 0;
};

struct Circle : Shape {
    uint32_t radius = 0;
    void serialize(Archive& archive) override { serializeAttribute(archive, L"radius", radius); }
};

struct Square : Shape {
    uint32_t side = 0;
    void serialize(Archive& archive) override
    {
        serializeAttribute(archive, L"side", side);
        // Fails on reading alone, after the object exists, which gives
        // FailedLoadLeavesNothingBehind its half-read square.
        if (archive.isReading() && side == 0)
            throw std::runtime_error("no side");
    }
};

struct Unregistered : Shape {
    void serialize(Archive&) override {}
};

const ArchiveClassRegistry<Shape>& shapes()
{
    static const ArchiveClassRegistry<Shape> registry = [] {
        ArchiveClassRegistry<Shape> r;
        r.add<Circle>(u"circle");
        r.add<Square>(u"square");
        return r;
    }();
    return registry;
}

RCPtr<Shape> load(const std::string& xml)
{
    ArchiveXmlDoc reader(archiveflags::kRead);
    reader.parse(xml);
    ArchiveElementScope scope(reader, L"shape");
    RCPtr<Shape> shape(new Circle());
    serializePolymorphic(reader, shape, shapes());
    return shape;
}

} // namespace

TEST(ArchiveClassRegistry, SavesTheClassNameAndLoadsTheRightClass)
{
    ArchiveXmlDoc writer(archiveflags::kWrite);
    writer.setPrettyPrint(false);
    {
        ArchiveElementScope scope(writer, L"shape");
        auto* square = new Square();
        square->side = 12;
        RCPtr<Shape> shape(square);
        serializePolymorphic(writer, shape, shapes());
    }
    std::string text;
    writer.toString(text);
    EXPECT_NE(text.find("<shape class=\"square\" side=\"12\"/>"), std::string::npos) << text;

    const RCPtr<Shape> back = load(text);
    auto* square = dynamic_cast<Square*>(back.get());
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->side, 12u);
}

TEST(ArchiveClassRegistry, UnknownOrMissingClassLoadsEmpty)
{
    // An unregistered name, a missing attribute and an empty one must each clear the Circle that
    // load put in the pointer.
    for (const char* xml : {"<shape class=\"hexagon\" side=\"3\"/>", "<shape side=\"3\"/>", "<shape class=\"\"/>"}) {
        EXPECT_FALSE(load(xml)) << xml;
    }
}

TEST(ArchiveClassRegistry, FailedLoadLeavesNothingBehind)
{
    const int before = liveShapes;
    ArchiveXmlDoc reader(archiveflags::kRead);
    reader.parse(std::string("<shape class=\"square\"/>"));
    ArchiveElementScope scope(reader, L"shape");
    RCPtr<Shape> shape(new Circle());
    EXPECT_THROW(serializePolymorphic(reader, shape, shapes()), std::runtime_error);
    // The object that was there stays; the half-read one is gone.
    EXPECT_NE(dynamic_cast<Circle*>(shape.get()), nullptr);
    // The Circle alone accounts for the 1: the Square took the count to before + 2 and its
    // destructor brought it back.
    EXPECT_EQ(liveShapes, before + 1);
}

TEST(ArchiveClassRegistry, SavingEmptyWritesNothingAndUnregisteredThrows)
{
    ArchiveXmlDoc writer(archiveflags::kWrite);
    writer.setPrettyPrint(false);
    ArchiveElementScope scope(writer, L"shape");
    RCPtr<Shape> empty;
    serializePolymorphic(writer, empty, shapes());
    std::string text;
    writer.toString(text);
    EXPECT_EQ(text.find("class"), std::string::npos) << text;

    // The message must name the class found at run time, since the pointer's own type says just
    // Shape.
    RCPtr<Shape> stranger(new Unregistered());
    try {
        serializePolymorphic(writer, stranger, shapes());
        FAIL() << "no exception";
    } catch (const ArchiveException& e) {
        EXPECT_NE(e.message().find(u"Unrecognized type when writing, '"), String::npos) << toUtf8(e.message());
        EXPECT_NE(e.message().find(u"Unregistered"), String::npos) << toUtf8(e.message());
    }
}
