/*
 * Builds the modal about box: the program name in a bold font 1.3 times the default size, the
 * version line and a wrapping licence line, stacked to the right of the logo, above a single Ok
 * button that accepts the dialog.
 */
#include "app/AboutDialog.h"

#include "app/LogoWidget.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace telim {

AboutDialog::AboutDialog(const QString& programName, const QString& version, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);

    auto* name = new QLabel(programName, this);
    name->setObjectName(QStringLiteral("ProgramName"));
    name->setTextFormat(Qt::PlainText);
    QFont big = name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    name->setFont(big);

    auto* versionLabel = new QLabel(QStringLiteral("Version ") + version, this);
    versionLabel->setObjectName(QStringLiteral("Version"));
    auto* licence = new QLabel(
        QStringLiteral("Copyright (C) 2026 the Telim project. Distributed under the MIT licence."),
        this);
    licence->setObjectName(QStringLiteral("Licence"));
    licence->setWordWrap(true);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(versionLabel);
    // Half a text line of space separates the name and version from the licence.
    text->addSpacing(fontMetrics().height() / 2);
    text->addWidget(licence);
    text->addStretch();

    auto* top = new QHBoxLayout;
    auto* logo = new LogoWidget(this);
    logo->unsetCursor(); // not a link here
    top->addWidget(logo, 0, Qt::AlignTop);
    top->addSpacing(fontMetrics().averageCharWidth() * 2);
    top->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // The licence label wraps, so it is given a minimum width of 40 average characters; without it
    // the fixed-size layout could make the label a narrow, tall column.
    licence->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace telim
