#pragma once
// A status line: a label that clears on a click, and to assistive technology a notification
// whose name is the message it shows. announce() makes a screen reader speak the message
// (an AT-SPI reader presents a notification when it is reported as showing).
#include "app/ClickableLabel.h"

namespace telim {

class StatusLabel : public ClickableLabel {
    Q_OBJECT
public:
    explicit StatusLabel(QWidget* parent = nullptr);
    /// Shows `message` and reports it to assistive technology as a new notification.
    void announce(const QString& message);
};

} // namespace telim
