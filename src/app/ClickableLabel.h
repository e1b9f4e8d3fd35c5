#pragma once
// A label that reports mouse presses and releases: the channel labels (right button opens
// the Edit pop-up), the cycling selectors "N/E/O" and "L/M/H", the status labels.
#include <QLabel>

namespace telim {

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);
    /// Draws the label as a small raised button with a pointing-hand cursor.
    void setButtonLook(bool on);

signals:
    /// A mouse button went down over the label.
    void pressed(Qt::MouseButton button);
    /// A mouse button came up (wherever the pointer is).
    void released(Qt::MouseButton button);
    /// The left button went down and came up over the label.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool leftDown_ = false;
};

} // namespace telim
