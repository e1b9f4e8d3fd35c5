/*
 * Only the constructor lives here; it just passes the parent to QCheckBox.
 */
#include "app/FormCheckBox.h"

namespace telim {

FormCheckBox::FormCheckBox(QWidget* parent) : QCheckBox(parent) {}

} // namespace telim
