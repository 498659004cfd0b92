#pragma once
// The pictures of the tool bar's commands and of the zoom cursors. The file commands use the
// toolkit's standard icons; Print and the map tools, which the toolkit has none for, are drawn here:
// a printer, a magnifying glass with a plus or a minus (Zoom In, Zoom Out), with a dashed band (Zoom
// Window) or over a selected square (Zoom to selected feature), a frame with arrows to its corners
// (Full Extent) and a four-way arrow (Pan).

#include <QIcon>
#include <QPixmap>

namespace lookwin {

// The icon of a tool bar command; a null icon for a command without one.
QIcon ToolIcon(int commandId);

// A magnifying glass with a plus (in) or a minus, size by size pixels; the glass's centre lies at
// (size × 3/8, size × 3/8).
QPixmap MagnifierPixmap(int size, bool in);

} // namespace lookwin
