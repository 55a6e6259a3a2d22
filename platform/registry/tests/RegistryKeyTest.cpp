// Registry keys and values over the in-memory store: root keys, opening and
// creating by path, typed values and the failures with their messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "platform/registry/MemoryRegistryStore.h"
#include "platform/registry/Registry.h"
#include "platform/registry/ScopedRegistryStore.h"
#include "RegistryTestSupport.h"
#include "zarn/testing/TestSupport.h"

namespace zarn {
namespace {

using test::thrownRegistryCode;
using test::thrownText;

// Writes each code unit low byte first, so 'a' becomes 61 00. No terminator is added; a caller
// that wants one includes it in the text.
std::vector<uint8_t> utf16le(std::u16string_view text)
{
    std::vector<uint8_t> bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

// Puts a writable memory store under the current user and a read-only one under the local machine.
// The stores precede the scopes so that they exist when the scopes install them.
class RegistryKeyTest : public ::testing::Test {
protected:
    std::shared_ptr<MemoryRegistryStore> user_ = std::make_shared<MemoryRegistryStore>();
    std::shared_ptr<MemoryRegistryStore> machine_ =
        std::make_shared<MemoryRegistryStore>(MemoryRegistryStore::Mode::ReadOnly);
    ScopedRegistryStore userScope_{HKEY_CURRENT_USER, user_};
    ScopedRegistryStore machineScope_{HKEY_LOCAL_MACHINE, machine_};

    // A key at the path below the current user, created.
    RegistryKey created(const String& path, uint32_t access = KEY_READ | KEY_WRITE)
    {
        RegistryKey key(HKEY_CURRENT_USER);
        key.createPath(path, access);
        return key;
    }
};

TEST_F(RegistryKeyTest, RootKeyIsTheRootItself)
{
    for (const RegistryRoot root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        // An empty machine name stands for the local registry, so no connection is tried and the
        // key is just the root, which it does not own.
        const RegistryKey key(root, u"");
        EXPECT_EQ(key.root(), root);
        EXPECT_FALSE(key.ownsHandle());
        EXPECT_EQ(key.access(), 0x2001Fu);
        EXPECT_EQ(key.path(), u"");
    }
    EXPECT_EQ(Registry::currentUser().root(), HKEY_CURRENT_USER);
    EXPECT_EQ(Registry::classesRoot().root(), HKEY_CLASSES_ROOT);
    EXPECT_EQ(Registry::localMachine().root(), HKEY_LOCAL_MACHINE);
}

TEST_F(RegistryKeyTest, RemoteRootFailsWithTheConnectErrorAndNoNetwork)
{
    try {
        RegistryKey key(HKEY_LOCAL_MACHINE, u"buildserver");
        FAIL() << "connected";
    } catch (const RegistryException& e) {
        EXPECT_EQ(e.errorCode(), 53u);
        // The message has two parts split by an empty line: what was tried, with its subject, and
        // then the system's text for the error.
        EXPECT_EQ(toUtf8(e.message()),
                  "Failed to connect to the registry on machine: buildserver\n\nNo route to host.\n");
    }
    // Registry::connect leaves the key it was given as it was.
    RegistryKey key = created(u"Software");
    EXPECT_EQ(thrownRegistryCode([&] { Registry::connect(key, HKEY_CURRENT_USER, u"\\\\buildserver"); }), 53);
    EXPECT_EQ(key.path(), u"Software");
    // A successful connect replaces both root and path of the key, where the failed one above
    // changed neither.
    Registry::connect(key, HKEY_CLASSES_ROOT, u"");
    EXPECT_EQ(key.root(), HKEY_CLASSES_ROOT);
    EXPECT_EQ(key.path(), u"");
}

TEST_F(RegistryKeyTest, NullRootWithMachineNameStaysNull)
{
    // With the null root the machine name is not used: the constructor does not throw, although
    // the same name fails for a real root.
    RegistryKey key(RegistryRoot::Null, u"buildserver");
    EXPECT_EQ(key.root(), RegistryRoot::Null);
    EXPECT_FALSE(key.ownsHandle());
    const RegistryKey copy(key);
    EXPECT_EQ(copy.root(), RegistryRoot::Null);
    // Every operation on no root reports an invalid handle.
    EXPECT_EQ(thrownRegistryCode([&] { key.openPath(u"Software", KEY_READ); }), 6);
    EXPECT_EQ(thrownRegistryCode([&] { key.queryValue(u"x"); }), 6);
    EXPECT_EQ(thrownRegistryCode([&] { key.setValue(u"x", RegistryValue::fromDword(1)); }), 6);
}

TEST_F(RegistryKeyTest, CreatePathMakesEveryKeyOnTheWay)
{
    RegistryKey key = created(u"Software\\ZARN\\VanticStudio");
    EXPECT_TRUE(key.ownsHandle());
    EXPECT_EQ(key.path(), u"Software\\ZARN\\VanticStudio");
    // The key keeps the access mask it was asked for; later reads and writes are checked against
    // it.
    EXPECT_EQ(key.access(), KEY_READ | KEY_WRITE);
    for (const char16_t* path : {u"Software", u"Software\\ZARN", u"Software\\ZARN\\VanticStudio"})
        EXPECT_NE(user_->hive().findKey(path), nullptr) << toUtf8(String(path));

    // Below an open key, the sub path is joined to the key's path.
    key.createPath(u"/InstallIdentifier/", KEY_READ);
    // The slashes around the sub path are dropped and a backslash joins it to the path of the open
    // key.
    EXPECT_EQ(key.path(), u"Software\\ZARN\\VanticStudio\\InstallIdentifier");
    EXPECT_EQ(key.access(), KEY_READ);
}

TEST_F(RegistryKeyTest, OpenPathFindsKeysWithoutCase)
{
    created(u"Software\\ZARN");
    RegistryKey key(HKEY_CURRENT_USER);
    key.openPath(u"SOFTWARE\\zarn", KEY_READ);
    // The key reports the path as the caller spelled it, not as it is stored.
    EXPECT_EQ(key.path(), u"SOFTWARE\\zarn");
    // The stored name keeps the case it was made with.
    key.createPath(u"", KEY_READ);
    // Looked up in a third spelling, the hive still returns the first one, so neither the opening
    // nor the creating above renamed the key.
    EXPECT_EQ(toUtf8(user_->hive().findKey(u"software\\ZaRn")->path), "Software\\ZARN");
}

TEST_F(RegistryKeyTest, FailedOpenOrCreateLeavesTheKeyAsItWas)
{
    RegistryKey key = created(u"Software");
    try {
        key.openPath(u"Software\\Missing", KEY_READ);
        FAIL() << "opened";
    } catch (const RegistryException& e) {
        EXPECT_EQ(e.errorCode(), 2u);
        EXPECT_EQ(toUtf8(e.message()),
                  "Failed to open registry path: Software\\Missing\n\nNo such file or directory.\n");
    }
    // Path and access change only once the new key is open, so a caller can go on using the key
    // after a failure.
    EXPECT_EQ(key.path(), u"Software");
    EXPECT_EQ(key.access(), KEY_READ | KEY_WRITE);

    RegistryKey machine(HKEY_LOCAL_MACHINE);
    // The machine store is empty, so creating this path would need a change, which a read-only
    // store refuses.
    EXPECT_EQ(thrownText([&] { machine.createPath(u"Software\\ZARN", KEY_READ); }),
              "Failed to create registry path: Software\\ZARN\n\nPermission denied.\n");
    EXPECT_EQ(machine.path(), u"");
    EXPECT_FALSE(machine.ownsHandle());
}

TEST_F(RegistryKeyTest, PathsWithEmptyOrOverlongPartsAreRefused)
{
    RegistryKey key(HKEY_CURRENT_USER);
    // An empty base leaves these as they are, so they reach the registry unchanged.
    EXPECT_EQ(thrownRegistryCode([&] { key.createPath(u"\\Software", KEY_READ); }), 161);
    // Two separators in a row leave an empty part, refused with 161 like the leading one above.
    // Parts that are too long or hold a control character give 87.
    EXPECT_EQ(thrownRegistryCode([&] { key.createPath(u"a\\\\b", KEY_READ); }), 161);
    EXPECT_EQ(thrownRegistryCode([&] { key.createPath(String(256, u'k'), KEY_READ); }), 87);
    EXPECT_EQ(thrownRegistryCode([&] { key.createPath(String(u"bad\x01name"), KEY_READ); }), 87);
    // The refused paths must not leave half-made keys behind, so not one write may have been
    // counted.
    EXPECT_EQ(user_->writeCount(), 0u);
    // A slash is part of a name here, and a part of 255 characters is allowed.
    key.createPath(u"a/b", KEY_READ);
    // One character below the 256 refused above, which fixes the limit at 255 for each part.
    key.createPath(String(255, u'k'), KEY_READ);
    EXPECT_NE(user_->hive().findKey(u"a/b"), nullptr);
}

TEST_F(RegistryKeyTest, CopiesAndSubKeysOpenTheirOwnHandle)
{
    RegistryKey parent = created(u"Software\\ZARN\\VanticStudio");
    const RegistryKey copy(parent);
    EXPECT_TRUE(copy.ownsHandle());
    EXPECT_EQ(copy.path(), parent.path());
    EXPECT_EQ(copy.access(), parent.access());

    RegistryKey root(HKEY_CURRENT_USER);
    // A copy opens the root anew and owns that handle, unlike the root key it was made from.
    const RegistryKey rootCopy(root);
    EXPECT_TRUE(rootCopy.ownsHandle());
    EXPECT_EQ(rootCopy.path(), u"");

    // The parent is a temporary that is gone after this statement, so the sub key must hold its
    // own handle. It takes over the parent's access, and the slash in the sub path becomes a
    // separator.
    const RegistryKey sub(created(u"Software", KEY_READ), u"ZARN/VanticStudio");
    EXPECT_EQ(sub.path(), u"Software\\ZARN\\VanticStudio");
    EXPECT_EQ(sub.access(), KEY_READ);
    // This constructor opens but does not create, so a missing sub key is an error.
    EXPECT_EQ(thrownRegistryCode([&] { RegistryKey missing(parent, u"Nope"); }), 2);
}

// One row of the typed value tests; its description also becomes part of the test's name.
struct TypedCase {
    const char* what;
    RegistryValue value;
};

class TypedValueTest : public RegistryKeyTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedValueTest, ComesBackWithItsTypeAndBytes)
{
    RegistryKey key = created(u"Software\\ZARN");
    key.setValue(u"v", GetParam().value);
    bool found = false;
    // Written as "v" and read as "V", so each type also passes through the lookup without case.
    EXPECT_EQ(key.queryValue(u"V", &found), GetParam().value);
    EXPECT_TRUE(found);
}

// Texts with zeros inside are given with their length, because without it they would end at the
// first zero. "a\0b\0\0" has 5 units: two strings with their terminators and the final zero. A
// type number unknown to the registry must come back unchanged too.
INSTANTIATE_TEST_SUITE_P(
    Registry, TypedValueTest,
    ::testing::Values(TypedCase{"text", RegistryValue::fromString(u"1.0.12.7")},
                      TypedCase{"empty text", RegistryValue::fromString(u"")},
                      TypedCase{"dword", RegistryValue::fromDword(0xDEADBEEF)},
                      TypedCase{"expand", RegistryValue(REG_EXPAND_SZ, utf16le(std::u16string(u"%HOME%\0", 7)))},
                      TypedCase{"multi", RegistryValue(REG_MULTI_SZ, utf16le(std::u16string(u"a\0b\0\0", 5)))},
                      TypedCase{"qword", RegistryValue(REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8})},
                      TypedCase{"binary", RegistryValue(REG_BINARY, {0, 0xFF, 0x80})},
                      TypedCase{"no data", RegistryValue(REG_NONE, {})},
                      TypedCase{"own type", RegistryValue(0xFFFFFFFF, {0x42})}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "empty text" becomes
        // "empty_text".
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(RegistryKeyTest, TextValuesKeepTheirTerminator)
{
    // Two characters and the terminator make six bytes. The DWORD below is stored low byte first,
    // so 0x01020304 starts with 4.
    EXPECT_EQ(RegistryValue::fromString(u"ab").data, (std::vector<uint8_t>{'a', 0, 'b', 0, 0, 0}));
    EXPECT_EQ(RegistryValue::fromString(u"ab").type, REG_SZ);
    EXPECT_EQ(RegistryValue::fromDword(0x01020304).data, (std::vector<uint8_t>{4, 3, 2, 1}));
}

TEST_F(RegistryKeyTest, ToStringReadsUpToTheFirstZeroOrTheEnd)
{
    // Without a terminator the text ends with the data. In the next line the zero after "ab" ends
    // it, though two more characters follow.
    EXPECT_EQ(RegistryValue(REG_SZ, utf16le(u"abc")).toString(), u"abc");
    EXPECT_EQ(RegistryValue(REG_SZ, utf16le(std::u16string(u"ab\0cd", 5))).toString(), u"ab");
    EXPECT_EQ(RegistryValue(REG_SZ, {}).toString(), u"");
    // An odd last byte is no character.
    EXPECT_EQ(RegistryValue(REG_SZ, {'a', 0, 'b'}).toString(), u"a");
    // The second character lies above U+FFFF and takes two code units, which must both survive.
    EXPECT_EQ(RegistryValue(REG_SZ, utf16le(u"\u00e9\U0001F600")).toString(), u"\u00e9\U0001F600");
}

TEST_F(RegistryKeyTest, ToStringRefusesOtherTypes)
{
    // REG_EXPAND_SZ and REG_MULTI_SZ are refused as well, although they hold text: toString
    // converts nothing but REG_SZ here.
    for (const uint32_t type : {REG_DWORD, REG_EXPAND_SZ, REG_MULTI_SZ, REG_BINARY, REG_NONE}) {
        const std::string text = thrownText([&] { RegistryValue(type, utf16le(u"x")).toString(); });
        // Only the start is compared, because the line after it depends on errno, which is not set
        // for this loop.
        EXPECT_TRUE(text.starts_with("Incorrect type for conversion\n\n")) << type << ": " << text;
    }
    // The code is the thread's last error, taken from errno.
    errno = EACCES;
    EXPECT_EQ(thrownRegistryCode([] { RegistryValue::fromString(u"1").toDword(); }), winerror::kAccessDenied);
    // A DWORD has exactly four bytes.
    EXPECT_TRUE(thrownText([] { RegistryValue(REG_DWORD, {1, 0}).toDword(); }).starts_with("Incorrect type"));
}

TEST_F(RegistryKeyTest, MissingValueWithFoundFlagIsEmpty)
{
    const RegistryKey key = created(u"Software\\ZARN");
    // Starts as true, so the check proves that the query wrote false. With the flag given, a
    // missing value is an ordinary result and not an exception.
    bool found = true;
    const RegistryValue value = key.queryValue(u"run", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(value.type, 0u);
    EXPECT_TRUE(value.data.empty());
}

TEST_F(RegistryKeyTest, MissingValueWithoutFlagThrowsWithPathAndName)
{
    const RegistryKey key = created(u"Software\\ZARN");
    EXPECT_EQ(thrownText([&] { key.queryValue(u"run"); }),
              "Failed to query value: Software\\ZARN\\run\n\nNo such file or directory.\n");
    // Without a name there is nothing to append to the path, so the message is worded for the key
    // instead.
    EXPECT_EQ(thrownText([&] { key.queryValue(std::nullopt); }),
              "Failed to query value for key Software\\ZARN\n\nNo such file or directory.\n");
}

TEST_F(RegistryKeyTest, DefaultValueIsTheEmptyName)
{
    RegistryKey key = created(u"Software\\ZARN");
    // No name and the empty name address the same value, so it is written one way and read both
    // ways.
    key.setValue(std::nullopt, RegistryValue::fromString(u"default"));
    EXPECT_EQ(key.queryValue(u"").toString(), u"default");
    EXPECT_EQ(key.queryValue(std::nullopt).toString(), u"default");
}

TEST_F(RegistryKeyTest, ValueNamesCompareWithoutCase)
{
    RegistryKey key = created(u"Software");
    key.setValue(u"MetricsURL", RegistryValue::fromString(u"a"));
    key.setValue(u"metricsurl", RegistryValue::fromString(u"b"));
    // Case folding has to cover letters outside ASCII too: this name is read back below with the
    // case of each letter swapped.
    key.setValue(String(u"\u00c9t\u00e9"), RegistryValue::fromString(u"c"));
    EXPECT_EQ(key.queryValue(u"METRICSURL").toString(), u"b");
    EXPECT_EQ(key.queryValue(String(u"\u00e9T\u00c9")).toString(), u"c");
    // The name keeps the case it was first written with.
    const RegistryHive hive = user_->hive();
    // Values are stored under their folded name, with the written spelling beside it. The second
    // write replaced the data but not that spelling.
    EXPECT_EQ(hive.findKey(u"Software")->values.at(RegistryHive::fold(u"metricsurl")).name, u"MetricsURL");
}

TEST_F(RegistryKeyTest, AccessRightsAreHonoured)
{
    RegistryKey readOnly = created(u"Software", KEY_READ);
    // The store itself is writable here; the refusal comes from the access the key was opened
    // with.
    EXPECT_EQ(thrownText([&] { readOnly.setValue(u"x", RegistryValue::fromDword(1)); }),
              "Failed to set value: Software\\x\n\nPermission denied.\n");
    RegistryKey writeOnly = created(u"Software", KEY_WRITE);
    writeOnly.setValue(u"x", RegistryValue::fromDword(1));
    bool found = true;
    // Without read access the query reports the value as not found when a flag is passed, although
    // it was written just above. A false flag therefore does not prove that the value is missing.
    writeOnly.queryValue(u"x", &found);
    EXPECT_FALSE(found);
    // updateValue hands the current value to its callback, so it needs read access even when the
    // callback would write nothing.
    EXPECT_EQ(thrownRegistryCode([&] { writeOnly.updateValue(u"x", [](const RegistryValue*) { return std::nullopt; }); }), 5);
}

TEST_F(RegistryKeyTest, LocalMachineIsReadOnly)
{
    RegistryHive hive;
    hive.createKey(u"Software\\ZARN");
    hive.setValue(u"Software\\ZARN", u"tag", RegistryValue::fromString(u"site"));
    // Installs the prepared hive directly; setting the tag through a key would be refused by this
    // store.
    machine_->setHive(hive);
    RegistryKey key(HKEY_LOCAL_MACHINE);
    // Creating a key that exists changes nothing, so the read-only store allows it, even with
    // write access. The refusal comes only with the write below.
    key.createPath(u"Software\\ZARN", KEY_READ | KEY_WRITE); // present: opened
    EXPECT_EQ(key.queryValue(u"tag").toString(), u"site");
    EXPECT_EQ(thrownRegistryCode([&] { key.setValue(u"tag", RegistryValue::fromString(u"other")); }), 5);
    EXPECT_EQ(key.queryValue(u"tag").toString(), u"site");
}

TEST_F(RegistryKeyTest, UpdateValueThatThrowsWritesNothing)
{
    RegistryKey key = created(u"Software");
    key.setValue(u"v", RegistryValue::fromDword(1));
    const size_t writes = user_->writeCount();
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void.
    EXPECT_THROW(key.updateValue(u"v", [](const RegistryValue*) -> std::optional<RegistryValue> {
        throw InternalException(u"no");
    }),
                 InternalException);
    // The value exists, so the callback gets a pointer that is not null. Returning nullopt means
    // "leave it as it is" and must not count as a write.
    key.updateValue(u"v", [](const RegistryValue* current) {
        EXPECT_EQ(current->toDword(), 1u);
        return std::nullopt;
    });
    EXPECT_EQ(user_->writeCount(), writes);
}

TEST_F(RegistryKeyTest, SetValueRefusesNamesTheFileCannotHold)
{
    RegistryKey key = created(u"Software");
    EXPECT_EQ(thrownRegistryCode([&] { key.setValue(String(u"a\x01"), RegistryValue::fromDword(1)); }), 87);
    // A lone surrogate is half of a pair and has no valid UTF-8 form.
    EXPECT_EQ(thrownRegistryCode([&] { key.setValue(String(1, char16_t(0xD800)), RegistryValue::fromDword(1)); }), 87);
    EXPECT_EQ(thrownRegistryCode([&] { key.setValue(String(16384, u'n'), RegistryValue::fromDword(1)); }), 87);
    // The longest name allowed, one character below the refused 16384; the test passes if this
    // call does not throw.
    key.setValue(String(16383, u'n'), RegistryValue::fromDword(1));
}

} // namespace
} // namespace zarn
