/*
 * Sounds the desktop's bell through Qt's application-wide beep.
 */
#include "qt/SystemBeep.h"

#include <QApplication>

namespace telim {

void SystemBeep::beep() {
    QApplication::beep();
}

} // namespace telim
