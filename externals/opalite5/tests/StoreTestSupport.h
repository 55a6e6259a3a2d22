/*
 * Wraps the C calls so that a test can build, read, save and reopen items in a line or two.
 * Wrappers such as append and setNumber check the status with EXPECT, which records a failure and
 * goes on, so the caller still gets a result. Reads of unknown length ask for the size first and
 * then fill a buffer of that size. Session and TempDir release what they hold at scope end.
 */
#pragma once
// Small helpers for driving the store through its OP5_ calls in tests.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "opalite5/op5.h"

namespace op5test {

// Owns one counted reference to a new session.
class Session {
public:
    // A new session counts 0 references, so this makes it 1 and the destructor's single release
    // brings it back to 0. A copy would release a reference it never took, hence no copying.
    Session() : handle_(OP5_newSession()) { OP5_addRefCount(handle_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() { OP5_remRefCount(handle_); }

    OP5_SESSION handle() const { return handle_; }
    OP5_ITEM root() const { return OP5_getRoot(handle_); }
    std::string error() const { return OP5_lastErrorString(handle_); }

private:
    OP5_SESSION handle_;
};

inline OP5_ITEM append(OP5_ITEM parent, uint16_t tid)
{
    EXPECT_EQ(OP5_appendItems(parent, tid, 1), OP5_OK);
    // The new item is the last of its type under the parent: with two of that type already there,
    // the count is now 3 and the index 2.
    return OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
}

template <class T>
void setNumber(OP5_ITEM item, uint16_t vid, T value)
{
    EXPECT_EQ(OP5_setValue(item, vid, &value, sizeof value), OP5_OK);
}

template <class T>
T number(OP5_ITEM item, uint16_t vid)
{
    T value{};
    EXPECT_EQ(OP5_getValue(item, vid, &value, sizeof value), sizeof value);
    return value;
}

inline std::vector<uint8_t> bytes(OP5_ITEM item, uint16_t vid)
{
    std::vector<uint8_t> out(OP5_getValueSize(item, vid));
    EXPECT_EQ(OP5_getValue(item, vid, out.data(), static_cast<uint32_t>(out.size())), out.size());
    return out;
}

inline std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline void setBytes(OP5_ITEM item, uint16_t vid, const std::vector<uint8_t>& value)
{
    EXPECT_EQ(OP5_setValue(item, vid, value.data(), static_cast<uint32_t>(value.size())), OP5_OK);
}

inline std::string utf8(OP5_ITEM item, uint16_t vid)
{
    // The size counts the NUL. 0 stands for an absent value and for an empty text alike, so both
    // come back as an empty string.
    const uint32_t needed = OP5_getUtf8(item, vid, nullptr, 0);
    if (needed == 0)
        return {};
    // Filled with a non-zero unit so that the NUL checked at the end must come from the getter. A
    // text of 5 bytes needs 6; the last is dropped again.
    std::string out(needed, '\x7f');
    EXPECT_EQ(OP5_getUtf8(item, vid, out.data(), needed), needed);
    EXPECT_EQ(out.back(), '\0');
    out.pop_back();
    return out;
}

inline std::u16string utf16(OP5_ITEM item, uint16_t vid)
{
    const uint32_t needed = OP5_getUtf16(item, vid, nullptr, 0);
    if (needed == 0)
        return {};
    std::u16string out(needed, u'\x7f');
    EXPECT_EQ(OP5_getUtf16(item, vid, out.data(), needed), needed);
    EXPECT_EQ(out.back(), u'\0');
    out.pop_back();
    return out;
}

inline std::vector<uint16_t> typeList(OP5_ITEM item)
{
    std::vector<uint16_t> out(OP5_getTypeList(item, nullptr, 0));
    OP5_getTypeList(item, out.data(), static_cast<uint32_t>(out.size()));
    return out;
}

inline std::vector<uint16_t> valueList(OP5_ITEM item)
{
    std::vector<uint16_t> out(OP5_getValueList(item, nullptr, 0));
    OP5_getValueList(item, out.data(), static_cast<uint32_t>(out.size()));
    return out;
}

// Memory image of a whole session.
inline std::vector<uint8_t> image(OP5_SESSION session)
{
    const OP5_PARAMS none{};
    std::vector<uint8_t> out(OP5_saveSize(session, &none));
    // The store writes straight into the vector, so it must have its full size before the save.
    OP5_PARAMS params{OP5_KIND_MEMORY, 0, out.size(), reinterpret_cast<uintptr_t>(out.data())};
    EXPECT_EQ(OP5_save(session, &params), OP5_OK) << OP5_lastErrorString(session);
    return out;
}

inline uint32_t openImage(OP5_SESSION session, const std::vector<uint8_t>& bytes)
{
    // Tests pass a temporary image and read the items after it is gone, so an opened session must
    // stand without this vector.
    OP5_PARAMS params{OP5_KIND_MEMORY, 0, bytes.size(), reinterpret_cast<uintptr_t>(bytes.data())};
    return OP5_open(session, &params);
}

inline OP5_PARAMS pathParams(const std::u16string& path, uint32_t kind = OP5_KIND_PATH)
{
    // Only the address of the characters is kept: the string must outlive each use of the result,
    // so callers name it first.
    return OP5_PARAMS{kind, 0, 0, reinterpret_cast<uintptr_t>(path.c_str())};
}

inline std::u16string widen(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

inline std::vector<uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "op5test-XXXXXX").string();
        // Replaces the six X in place and creates the folder, so the pattern must be a writable
        // string.
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ignored;
        // Gives the owner full rights back first, since a folder without them could not be
        // emptied.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace op5test
