#pragma once
// The splash form shown while the translator starts.

#include <QWidget>

class TSplash : public QWidget {
public:
    static constexpr int PictureWidth = 439;
    static constexpr int PictureHeight = 330;

    explicit TSplash(QWidget* owner = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
