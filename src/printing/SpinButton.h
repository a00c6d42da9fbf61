#pragma once

#include <QWidget>

class QToolButton;

// An arrow pair: an up arrow above a down arrow, each with its own click, repeated
// while the arrow is held under the pointer: first after 400 ms, then every 100 ms.
class TSpinButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int InitialPause = 400;
    static constexpr int RepeatPause = 100;

    explicit TSpinButton(QWidget* parent = nullptr);

    QToolButton* UpButton = nullptr;
    QToolButton* DownButton = nullptr;

signals:
    void OnUpClick();
    void OnDownClick();

protected:
    // With the focus, the Up and Down keys work the arrows.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
