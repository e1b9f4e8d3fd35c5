#pragma once
// The maker's logo: a small drawn wordmark with radio waves. Clicking it opens the
// maker's web page (the form decides when).
#include "app/ClickableLabel.h"

namespace telim {

class LogoWidget : public ClickableLabel {
    Q_OBJECT
public:
    explicit LogoWidget(QWidget* parent = nullptr);
    /// About two and a half text lines high, four times as wide.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace telim
