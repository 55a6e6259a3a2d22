#pragma once
// zarncom::NameIndex: finds the objects of one definition list by name: hash
// tables of the UTF-8 name, as written and with ASCII letters lowered, a
// second pair for aliases, and a pass over the objects whose shown name
// follows an option.

#include <string>
#include <unordered_map>
#include <vector>

#include "zarn/base/String.h"

namespace zarncom {

class Zin;
class ZinItem;

class NameIndex {
public:
    // Remembers the root of the first object added.
    void add(ZinItem& item);
    void clear();
    ZinItem* find(const zarn::String& name, bool caseSensitive, bool searchOldNames) const;

    std::size_t size() const noexcept { return names_.exact.size(); }

private:
    struct Tables {
        std::unordered_map<std::string, ZinItem*> exact;
        std::unordered_map<std::string, ZinItem*> folded;
        // The last insert of a key wins.
        void insert(const zarn::String& name, ZinItem& item);
        ZinItem* find(const std::string& utf8, bool caseSensitive) const;
        void clear()
        {
            exact.clear();
            folded.clear();
        }
    };

    Zin* root_ = nullptr;
    std::vector<ZinItem*> dynamicObjects_;
    Tables names_;
    Tables oldNames_;
};

// ASCII letters lowered byte by byte.
std::string foldAscii(std::string text);

} // namespace zarncom
