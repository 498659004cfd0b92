#pragma once
// Command ids and the viewer's own texts.

namespace lookwin {

enum : int {
    IDR_MAINFRAME = 128,
    IDR_VKXTYPE = 129,
    ID_FILE_CLOSE_ALL = 32774,
    ID_ZOOM_OUT = 32791,
    ID_ZOOM_IN = 32792,
    ID_VIEW_FULL_EXTENT = 32855,
    ID_ZOOM_WINDOW = 32856,
    ID_INFO = 32861,
    ID_VIEW_SAVE_AS = 32866,
    // A tool bar button without handler or text: it always shows disabled.
    ID_UNUSED_BUTTON = 32868,
    ID_VIEW_RELOAD = 32870,
    ID_ZOOM_SELECTED = 32874,
    ID_PAN = 32875,
    ID_INDICATOR_GROUND_POSITION = 57859,
    ID_INDICATOR_COORD_SYS = 57860,
};

// The main frame's mouse tool.
enum ToolMode : int { ToolNone = 0, ToolZoomIn = 1, ToolZoomOut = 2, ToolZoomWindow = 3, ToolInfo = 4, ToolPan = 5 };

// The application title (caption, About).
inline constexpr const char* kAppTitle = "VKX Dataset Viewer";
// The name of the log file beside the program.
inline constexpr const char* kLogFileName = "vkxlook.log";
// The name of new documents.
inline constexpr const char* kDocName = "saif";

} // namespace lookwin
