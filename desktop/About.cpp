/*
 * Fills a dialog with a title, a release and build line, the machine's memory and a legal notice.
 * The constructor has createControls make the labels before FormCreate writes into them, so that
 * order must stay. SetProgramName works on the finished box and adapts its texts and the notice to
 * another program.
 */
#include "About.h"

#include "Reg.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <sys/sysinfo.h>

using namespace vcl;

QString MemoryText(std::uint64_t TotalBytes)
{
    // The division drops any fraction before 1 is added, so 17179869184 bytes become 16384 + 1,
    // shown as "16,385 MB", and 0 bytes give "1 MB".
    QString digits = QString::number(TotalBytes / 1024 / 1024 + 1);
    // Commas go in from the right, so the positions still to come do not shift: "1234567" takes
    // one at 4, then one at 1.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, ',');
    return digits + " MB";
}

std::uint64_t TotalPhysicalMemory()
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return 0;
    // The kernel counts totalram in blocks of mem_unit bytes; the cast widens the product to 64
    // bits where long is narrower.
    return std::uint64_t(info.totalram) * info.mem_unit;
}

TAboutBox::TAboutBox(QWidget* owner) : TForm(owner)
{
    setObjectName("AboutBox");
    setWindowTitle("About");
    createControls();
    FormCreate();
}

void TAboutBox::createControls()
{
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    ProductName = label("ProductName", ProductTitle);
    Version = label("Version", "");
    TotMem = label("TotMem", "");
    Panel2 = new QFrame(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameShape(QFrame::StyledPanel);
    auto* legal = new QVBoxLayout(Panel2);
    auto* notice = new QLabel("This program is protected by copyright law. Unauthorized reproduction or "
                              "distribution of this program, or any portion of it, is not permitted.",
                              Panel2);
    notice->setWordWrap(true);
    legal->addWidget(notice);
    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProductName);
    layout->addWidget(Version);
    auto* memory = new QHBoxLayout;
    memory->addWidget(new QLabel("Physical Memory:", this));
    memory->addWidget(TotMem);
    memory->addStretch();
    layout->addLayout(memory);
    layout->addWidget(Panel2);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TAboutBox::FormCreate()
{
    TotMem->setText(MemoryText(TotalPhysicalMemory()));
    QString build;
    GetVkxBuildString(build);
    Version->setText("Release 2.3a " + build);
}

void TAboutBox::SetProgramName(const QString& Name)
{
    ProductName->setText(Name);
    setWindowTitle("About " + Name);
    if (Name == ViewerTitle)
        Panel2->hide();
}

void TAboutBox::Button1Click()
{
    SetModalResult(mrOk);
}
