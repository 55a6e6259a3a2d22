#pragma once
// What the tests of the input and case rows share: channels picked by name,
// a selection of rows, undo back to a place in the history, and the names
// an item's input references point at.

#include "ChannelDocument.h"

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/model/ModelSelection.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace channeltest {

template <class Base = ChannelDocumentTest>
class InputRowsDocument : public Base {
protected:
    zarn::GuardedPtr<Channel> pick(const char16_t* name) { return zarn::GuardedPtr<Channel>(&this->unified(name)); }
    static zarn::ModelSelection rows(std::initializer_list<int> list)
    {
        zarn::ModelSelection selection;
        for (const int row : list)
            selection.add(zarn::ModelIndex(row, 0));
        return selection;
    }
    void undoTo(int position)
    {
        while (this->history.position() > position)
            this->history.undo();
    }
    // The names of the items an item's ids 1..n refer to ("-" for none).
    static std::vector<std::string> inputsOf(const zarn::RCPtr<SetupItem>& item, uint16_t n)
    {
        std::vector<std::string> names;
        for (uint16_t rid = 1; rid <= n; ++rid) {
            const zarn::RCPtr<SetupItem> target = item->getReference(rid);
            std::string name = "-";
            if (target)
                target->getUtf8(VID_NAME, name);
            names.push_back(name);
        }
        return names;
    }
};

} // namespace channeltest
