#pragma once
// TAboutBox: the program's name, release and build text and the machine's memory. The main window
// shows it as it is; the dialog library names the program it is shown for.

#include "vcl/Forms.h"

#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;

// The memory line of the box: megabytes (rounded up by one, as always shown) with thousands
// separators, then " MB".
QString MemoryText(std::uint64_t TotalBytes);
// The machine's physical memory in bytes; 0 when it cannot be asked.
std::uint64_t TotalPhysicalMemory();

class TAboutBox : public vcl::TForm {
public:
    // The title the main window's box shows, and the viewer's, for which the legal panel goes.
    static constexpr const char* ProductTitle = "VKX Translator";
    static constexpr const char* ViewerTitle = "VKX Dataset Viewer";

    explicit TAboutBox(QWidget* owner = nullptr);

    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* TotMem = nullptr;
    QFrame* Panel2 = nullptr; // the legal notice
    QPushButton* Button1 = nullptr;

    void SetProgramName(const QString& Name);
    void FormCreate();
    void Button1Click();

private:
    void createControls();
};
