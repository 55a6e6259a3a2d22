#pragma once
// Records every signal of a zarn::Model, in the order they come, as short
// texts, so that a test states the whole notification sequence at once:
//   "inserted(root,0,2)", "removed(1:0,3,3)", "columnsInserted(root,0,1)",
//   "aboutToReset", "reset", "selection()", "selection(1:0 2:0)",
//   "sourceChanged(source)" or "sourceChanged(null)".
// A parent index is "root" or "row:column". The recorder watches itself: a
// model that outlives it calls nothing.

#include <string>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/model/Model.h"

namespace zarn::test {

class ModelSignalRecorder : public GuardedObject {
public:
    explicit ModelSignalRecorder(const Model& model)
    {
        model.selectionChanged.connect(this, [this](const ModelSelection& selection, const Model*) {
            std::string text = "selection(";
            for (std::size_t i = 0; i < selection.size(); ++i)
                text += (i > 0 ? " " : "") + describe(selection.at(i));
            events.push_back(text + ")");
        });
        model.rowsInserted.connect(this, [this](const ModelIndex& parent, int first, int last) {
            events.push_back(range("inserted", parent, first, last));
        });
        model.rowsRemoved.connect(this, [this](const ModelIndex& parent, int first, int last) {
            events.push_back(range("removed", parent, first, last));
        });
        model.columnsInserted.connect(this, [this](const ModelIndex& parent, int first, int last) {
            events.push_back(range("columnsInserted", parent, first, last));
        });
        model.columnsRemoved.connect(this, [this](const ModelIndex& parent, int first, int last) {
            events.push_back(range("columnsRemoved", parent, first, last));
        });
        model.aboutToReset.connect(this, [this] { events.push_back("aboutToReset"); });
        model.reset.connect(this, [this] { events.push_back("reset"); });
        model.sourceChanged.connect(this, [this](Model*, Model* source) {
            events.push_back(source != nullptr ? "sourceChanged(source)" : "sourceChanged(null)");
        });
    }

    static std::string describe(const ModelIndex& index)
    {
        if (index.isRoot())
            return "root";
        return std::to_string(index.row()) + ":" + std::to_string(index.signedColumn());
    }

    // The events so far, and forgets them.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

    std::vector<std::string> events;

private:
    static std::string range(const char* name, const ModelIndex& parent, int first, int last)
    {
        return std::string(name) + "(" + describe(parent) + "," + std::to_string(first) + "," +
               std::to_string(last) + ")";
    }
};

} // namespace zarn::test
