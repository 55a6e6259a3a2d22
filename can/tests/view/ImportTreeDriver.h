#pragma once
// Drives an import window's check-box tree as a user would and reads it as
// the grid draws it: rows by text, drawn check states, real clicks on the
// check boxes, and button presses.

#include <wx/uiaction.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"
#include "zarn/gui/wx/grid/TreeGridAuto.h"
#include "zarn/model/GridAxis.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/UiWait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace importtreetest {

inline int rowCount(zarn::gui::wx::TreeGridAuto& tree) { return static_cast<int>(tree.rowAxis().count()); }

inline std::vector<std::string> rowTexts(zarn::gui::wx::TreeGridAuto& tree)
{
    std::vector<std::string> texts;
    for (int row = 0; row < rowCount(tree); ++row)
        texts.push_back(zarn::toUtf8(tree.cellText(row, 0)));
    return texts;
}

// The first grid row showing the text, -1 when none does.
inline int rowOf(zarn::gui::wx::TreeGridAuto& tree, const std::string& text)
{
    for (int row = 0; row < rowCount(tree); ++row)
        if (zarn::toUtf8(tree.cellText(row, 0)) == text)
            return row;
    return -1;
}

// 0 unchecked, 1 checked, 2 partly checked, as the grid draws it.
inline int drawnState(zarn::gui::wx::TreeGridAuto& tree, const std::string& text)
{
    const int flags = tree.cellDrawFlags(rowOf(tree, text), 0);
    if ((flags & zarn::gui::wx::kCellUndetermined) != 0)
        return 2;
    return (flags & zarn::gui::wx::kCellChecked) != 0 ? 1 : 0;
}

// The first row showing the text below the first row showing the parent's
// text, -1 when none does: "COUNTER" of one message among several.
inline int rowBelow(zarn::gui::wx::TreeGridAuto& tree, const std::string& parent, const std::string& text)
{
    const int from = rowOf(tree, parent);
    for (int row = from < 0 ? rowCount(tree) : from + 1; row < rowCount(tree); ++row)
        if (zarn::toUtf8(tree.cellText(row, 0)) == text)
            return row;
    return -1;
}

// A real click on the check box of the row.
inline void clickCheckRow(zarn::gui::wx::TreeGridAuto& tree, int row)
{
    ASSERT_GE(row, 0);
    ASSERT_LT(row, rowCount(tree));
    // Scrolled to first, as a user would.
    tree.ensureCellVisible(row, 0);
    zarn::test::drainEvents();
    zarn::gui::wx::GridCellRenderInfo info(tree.viewport(), nullptr);
    info.grid = &tree;
    info.row = row;
    info.column = 0;
    const wxRect box = tree.cellRenderer().checkBoxRect(tree.cellRectangle(row, 0), info);
    const wxPoint inBox = box.GetPosition() + wxPoint(box.width / 2, box.height / 2);
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    ASSERT_TRUE(zarn::test::movePointer(sim, tree.viewport()->ClientToScreen(inBox)));
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    ASSERT_TRUE(zarn::test::parkPointer());
    zarn::test::drainEvents();
}

// A real click on the check box of the first row showing the text.
inline void clickCheck(zarn::gui::wx::TreeGridAuto& tree, const std::string& text)
{
    const int row = rowOf(tree, text);
    ASSERT_GE(row, 0) << text;
    clickCheckRow(tree, row);
}

using zarn::test::press;

} // namespace importtreetest
