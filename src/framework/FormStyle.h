#pragma once
// Look shared by the module's windows: the classic 8-point dialog font, the
// navy of tool-bar captions and the small pictures drawn for buttons.

#include <QColor>
#include <QFont>
#include <QIcon>

namespace karvo::form {

// "MS Sans Serif" at the given character height in pixels; where that face
// is missing (every Linux desktop) a metric-close sans serif stands in.
QFont sansSerif(int pixelHeight, bool bold = false);

// Caption colour of tool-bar buttons and group titles.
QColor navy();

enum class Picture { FirstPage, PreviousPage, NextPage, LastPage, Printer, Exit };

// A plain picture drawn with QPainter, with a greyed disabled state.
QIcon picture(Picture kind, int size);

} // namespace karvo::form
