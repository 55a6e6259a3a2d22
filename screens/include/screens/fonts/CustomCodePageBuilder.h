#pragma once
// Builds a CustomCodePage from the texts a setup (or a preview) uses: the
// characters a standard Windows code page holds keep that code page's bytes,
// the others take the bytes the setup does not otherwise need.

#include <screens/fonts/CustomCodePage.h>

#include <opalite/Session.h>

#include <cstdint>
#include <set>
#include <string_view>

class CustomCodePageBuilder {
public:
    // "ANSI" in stored formats: Windows-1252 on every system.
    static constexpr int32_t kAnsiCodePage = 1252;

    // Collects every code point above 127 of the UTF-8 text.
    void addText(std::string_view utf8);
    const std::set<uint32_t>& collected() const noexcept { return codePoints_; }

    // Chooses the code page and fills code points and bytes. Characters that
    // find no free byte are logged as a warning and print as spaces.
    void build(CustomCodePage& page) const;

    // The first of 28591, the ANSI code page, 1252, 1250 and 1251 (each of
    // the last three skipped when it is the ANSI code page) that holds every
    // collected character; 0 when none does.
    int32_t chooseCodePage() const;

    // The byte of the code point in the code page; 0 when the character does
    // not convert there and back unchanged. Code page 0 is the ANSI code page.
    static uint8_t encodeChar(int32_t codePage, uint32_t codePoint);
    // The character a byte stands for in the code page; 0 when none.
    static uint32_t decodeByte(int32_t codePage, uint8_t byte);

private:
    std::set<uint32_t> codePoints_;
};

// From every text value of the setup's store, then the byte table filled.
void buildSetupCodePage(CustomCodePage& page, const Opalite5::Session& session);
// The same from one text.
void buildTextCodePage(CustomCodePage& page, std::string_view utf8);
