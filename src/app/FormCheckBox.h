#pragma once
// A check box that does not toggle itself: a click is forwarded to the form, whose rules
// decide the new state, and the window renders it.
#include <QCheckBox>

namespace telim {

class FormCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit FormCheckBox(QWidget* parent = nullptr);

protected:
    /// Leaves the state as it is; the render after the click sets it.
    void nextCheckState() override {}
};

} // namespace telim
