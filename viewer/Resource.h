#pragma once
// Command ids and the viewer's own texts.

namespace lookwin {

enum : int {
    IDR_MAINFRAME = 128,
    IDR_VKXTYPE = 129,
    ID_FILE_CLOSE_ALL = 32774,
    ID_VIEW_FULL_EXTENT = 32855,
    ID_VIEW_SAVE_AS = 32866,
    ID_VIEW_RELOAD = 32870,
};

// The application title (caption, About).
inline constexpr const char* kAppTitle = "VKX Dataset Viewer";
// The name of the log file beside the program.
inline constexpr const char* kLogFileName = "vkxlook.log";
// The name of new documents.
inline constexpr const char* kDocName = "saif";

} // namespace lookwin
