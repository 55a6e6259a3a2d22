/*
 * Serializes one int as element "a" and prints the text, without checking it.
 */
#include "zarn/ArchiveXmlDoc.h"

#include <gtest/gtest.h>

TEST(ArchiveXmlDoc, Smoke)
{
    zarn::ArchiveXmlDoc w(zarn::archiveflags::kWrite);
    int v = 5;
    zarn::serializeElement(w, L"a", v);
    std::string text;
    w.toString(text);
    std::cout << text << std::endl;
}
