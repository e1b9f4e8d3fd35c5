#pragma once
// The cycling selectors "N/E/O" (parity) and "L/M/H" (power): a small raised label that a
// click moves to the next value. From the keyboard, Tab reaches it and Space moves it on;
// a screen reader finds a combo box whose text is the shown value and hears it change.
#include "app/ClickableLabel.h"

namespace telim {

class SelectorLabel : public ClickableLabel {
    Q_OBJECT
public:
    explicit SelectorLabel(QWidget* parent = nullptr);
    /// Shows `value`; a change is reported to assistive technology as a text change.
    void setValue(const QString& value);
    QString value() const { return text(); }
    /// What a click does: asks for the next value (the owner answers with setValue).
    void activate() { emit clicked(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace telim
