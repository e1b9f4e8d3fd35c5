#pragma once
// The cycling selectors "N/E/O" (parity) and "L/M/H" (power): a small raised label that a
// click moves to the next value. From the keyboard, Tab reaches it, Space or Up moves it on
// and Down back; a screen reader finds a spin box whose text is the shown value.
#include "app/ClickableLabel.h"

#include <QStringList>

namespace telim {

class SelectorLabel : public ClickableLabel {
    Q_OBJECT
public:
    explicit SelectorLabel(QWidget* parent = nullptr);
    /// Shows `value`; a change is reported to assistive technology as a text change.
    void setValue(const QString& value);
    QString value() const { return text(); }
    /// The values it steps through, in order ("N", "E", "O").
    void setChoices(const QStringList& choices) { choices_ = choices; }
    int choiceCount() const { return static_cast<int>(choices_.size()); }
    /// Position of the shown value among the choices, -1 when it is none of them.
    int valueIndex() const { return static_cast<int>(choices_.indexOf(text())); }
    /// What a click does: asks for the next value (the owner answers with setValue).
    void activate() { emit clicked(); }
    /// Moves on, as clicks would, until the choice at `index` shows (at most one round).
    void stepTo(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList choices_;
};

} // namespace telim
