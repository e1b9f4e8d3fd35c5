#include "app/PortSelectorDialog.h"

#include "app/WindowPlacement.h"

#include "device/PortMap.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace telim {

namespace {

const char* const kNoDevice = "(no device)";

/// An Alt+letter shortcut that clicks `button`, leaving its caption as it is.
void addMnemonic(QPushButton* button, Qt::Key letter) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | letter), button->window());
    QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
}

} // namespace

PortSelectorDialog::PortSelectorDialog(int portNumber, const DeviceOf& deviceOf, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Serial Port Selector"));
    setModal(true);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Port"), QStringLiteral("Device")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAccessibleName(QStringLiteral("Serial port"));
    list_->setAccessibleDescription(
        QStringLiteral("The port numbers and the device each stands for on this computer"));
    for (int n = 1; n <= PortMap::kPorts; ++n) {
        const std::string device = deviceOf ? deviceOf(n) : std::string();
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, QStringLiteral("COM ") + QString::number(n));
        item->setText(1, device.empty() ? QString::fromLatin1(kNoDevice)
                                        : QString::fromStdString(device));
        if (device.empty()) item->setForeground(1, palette().brush(QPalette::PlaceholderText));
    }
    list_->resizeColumnToContents(0);
    list_->header()->setStretchLastSection(true);
    if (portNumber >= 1 && portNumber <= PortMap::kPorts) {
        QTreeWidgetItem* current = list_->topLevelItem(portNumber - 1);
        list_->setCurrentItem(current);
        current->setSelected(true);
    }

    // Every row in view: the list is short.
    const QFontMetrics fm = list_->fontMetrics();
    int widest = fm.horizontalAdvance(QStringLiteral("/dev/ttyUSB10"));
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(list_->topLevelItem(i)->text(1)));
    const int rowHeight = std::max(list_->sizeHintForRow(0), fm.height());
    list_->setMinimumHeight(rowHeight * PortMap::kPorts + list_->header()->sizeHint().height() +
                            list_->frameWidth() * 2 + 2);
    list_->setMinimumWidth(list_->columnWidth(0) + widest + fm.averageCharWidth() * 6);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("SelComOk"));
    ok_->setAccessibleName(QStringLiteral("OK"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("SelComCancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    addMnemonic(ok_, Qt::Key_O);
    addMnemonic(cancel, Qt::Key_C);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // OK with nothing chosen would name no port at all.
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this] { ok_->setEnabled(selectedIndex() >= 0); });
    ok_->setEnabled(selectedIndex() >= 0);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    list_->setFocus(Qt::OtherFocusReason);
}

int PortSelectorDialog::selectedIndex() const {
    const QList<QTreeWidgetItem*> chosen = list_->selectedItems();
    return chosen.isEmpty() ? -1 : list_->indexOfTopLevelItem(chosen.constFirst());
}

void PortSelectorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
    if (QTreeWidgetItem* current = list_->currentItem()) list_->scrollToItem(current);
}

} // namespace telim
