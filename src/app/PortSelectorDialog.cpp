/*
 * Builds the serial port selector. For each port number 1..PortMap::kPorts it asks deviceOf for
 * the device, sets the non-empty ones in a PortMap, and takes an inventory of that map, either
 * from the injected reader or from PortInventory::take. The facts for each row are kept in
 * entries_ by list position, next to found_ and the grabber warnings, and showDetails reads them
 * back whenever the selection changes. The list is sized to show every row and the details pane to
 * ten lines. selectedIndex gives the result as a list position, with -1 meaning nothing selected.
 */
#include "app/PortSelectorDialog.h"

#include "app/FormWidgets.h"
#include "app/WindowPlacement.h"

#include "device/PortMap.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace telim {

namespace {

const char* const kNoDevice = "(no device)";

// Column order in the tree; kColumns is the count, used by setColumnCount and the resize loop.
enum Column { kPortColumn, kDeviceColumn, kAdapterColumn, kStateColumn, kColumns };

/// An Alt+letter shortcut that clicks `button`, leaving its caption as it is.
void addMnemonic(QPushButton* button, Qt::Key letter) {
    // The shortcut is parented to the button's window, so Alt+letter works from any widget in the
    // dialog.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | letter), button->window());
    QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
}

/// The USB adapter as it names itself ("FTDI FT232R USB UART"), or by its ids.
QString adapterOf(const SerialPortEntry& entry) {
    // A device that is not USB gets an empty adapter cell. Maker and product are joined with a
    // blank and empty ones are skipped; with both empty the ids are shown instead, e.g. vendor
    // "1234" and product "abcd" give "USB 1234:abcd".
    if (!entry.usb) return {};
    QStringList words;
    for (const std::string& w : {entry.usb->manufacturer, entry.usb->product})
        if (!w.empty()) words << q(w);
    if (words.isEmpty())
        return QStringLiteral("USB ") + q(entry.usb->vendorId) + QLatin1Char(':') +
               q(entry.usb->productId);
    return words.join(QLatin1Char(' '));
}

/// Whether this user can open the device, or what stands in the way, in a few words.
QString stateOf(const SerialPortEntry& entry) {
    // entry.problem is read only for an entry that is not usable. Other, and any value outside the
    // switch, fall through to "cannot be opened".
    if (entry.usable()) return QStringLiteral("ready");
    switch (entry.problem->problem) {
    case PortProblem::NoDevice: return QStringLiteral("no such device");
    case PortProblem::PermissionDenied: return QStringLiteral("permission denied");
    case PortProblem::InUse: return QStringLiteral("in use");
    case PortProblem::NotSerial: return QStringLiteral("not a serial line");
    case PortProblem::Other: break;
    }
    return QStringLiteral("cannot be opened");
}

/// The entry of the inventory for port `port` and its device: by the port number, or by
/// the device when another number stands for the same device.
std::optional<SerialPortEntry> entryOf(const PortInventory& inventory, int port,
                                       const std::string& device) {
    // The port number is searched first, so a number match wins over a device match elsewhere in
    // the inventory. With neither match the row shows no adapter or state.
    for (const SerialPortEntry& e : inventory.ports)
        if (e.port == port) return e;
    for (const SerialPortEntry& e : inventory.ports)
        if (e.device == device) return e;
    return std::nullopt;
}

} // namespace

PortSelectorDialog::PortSelectorDialog(int portNumber, const DeviceOf& deviceOf, QWidget* parent,
                                       const Inventory& inventory)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Serial Port Selector"));
    setModal(true);

    // What the system tells of each device: quick reads of sysfs, /dev and /proc.
    std::vector<std::string> devices;
    PortMap map(std::string(), {});
    for (int n = 1; n <= PortMap::kPorts; ++n) {
        devices.push_back(deviceOf ? deviceOf(n) : std::string());
        if (!devices.back().empty()) map.set(n, devices.back());
    }
    // An injected inventory function, when given, replaces the reading of the machine's own facts.
    const PortInventory facts = inventory ? inventory(map) : PortInventory::take(map);
    for (int n = 1; n <= PortMap::kPorts; ++n) {
        const std::string& device = devices[static_cast<std::size_t>(n - 1)];
        // entries_ holds one slot per port number, so row n-1 lines up with port n. A slot is
        // empty where the port has no device or the inventory has no matching entry.
        entries_.push_back(device.empty() ? std::nullopt : entryOf(facts, n, device));
    }
    for (const SerialPortEntry& e : facts.ports)
        if (e.port > 0 && e.exists) found_.found.emplace_back(e.port, e.device);
    grabbers_ = facts.warnings;

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setColumnCount(kColumns);
    list_->setHeaderLabels({QStringLiteral("Port"), QStringLiteral("Device"),
                            QStringLiteral("Adapter"), QStringLiteral("State")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAccessibleName(QStringLiteral("Serial port"));
    list_->setAccessibleDescription(
        QStringLiteral("The port numbers and the device each stands for on this computer"));
    for (int n = 1; n <= PortMap::kPorts; ++n) {
        const std::string& device = devices[static_cast<std::size_t>(n - 1)];
        const std::optional<SerialPortEntry>& entry = entries_[static_cast<std::size_t>(n - 1)];
        auto* item = new QTreeWidgetItem(list_);
        item->setText(kPortColumn, QStringLiteral("COM ") + QString::number(n));
        item->setText(kDeviceColumn, device.empty() ? QString::fromLatin1(kNoDevice) : q(device));
        if (device.empty())
            item->setForeground(kDeviceColumn, palette().brush(QPalette::PlaceholderText));
        if (entry) {
            item->setText(kAdapterColumn, adapterOf(*entry));
            item->setText(kStateColumn, stateOf(*entry));
        }
    }
    for (int c = 0; c < kColumns; ++c)
        list_->resizeColumnToContents(c);
    list_->header()->setStretchLastSection(true);
    // A port number outside 1..kPorts selects no row, which leaves OK disabled until the user
    // picks one.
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
    // Room for all kPorts rows plus the header, both frame edges and two pixels; the row height
    // falls back to the font height when the row's hint is smaller. E.g. 16 rows of 20 px, a 24 px
    // header and a 1 px frame give 320 + 24 + 2 + 2 = 348.
    const int rowHeight = std::max(list_->sizeHintForRow(0), fm.height());
    list_->setMinimumHeight(rowHeight * PortMap::kPorts + list_->header()->sizeHint().height() +
                            list_->frameWidth() * 2 + 2);
    list_->setColumnWidth(kDeviceColumn, widest + fm.averageCharWidth() * 3);
    // The state column is kept wide enough for "not a serial line" even when no row shows it, and
    // six average characters are added for spacing between columns.
    const int stateWidth = std::max(list_->columnWidth(kStateColumn),
                                    fm.horizontalAdvance(QStringLiteral("not a serial line")));
    list_->setMinimumWidth(list_->columnWidth(kPortColumn) + list_->columnWidth(kDeviceColumn) +
                           list_->columnWidth(kAdapterColumn) + stateWidth +
                           fm.averageCharWidth() * 6);

    details_ = new QPlainTextEdit(this);
    details_->setObjectName(QStringLiteral("PortDetails"));
    details_->setReadOnly(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    details_->setFocusPolicy(Qt::StrongFocus);
    details_->setTabChangesFocus(true);
    details_->setAccessibleName(QStringLiteral("Port details"));
    details_->setAccessibleDescription(
        QStringLiteral("What this computer tells of the chosen port's device, and what stands "
                       "in its way"));
    const QFontMetrics detailsFm = details_->fontMetrics();
    // Fixed at ten text lines plus the frame and the document margin on each side; longer details
    // scroll inside the pane.
    details_->setFixedHeight(detailsFm.lineSpacing() * 10 + details_->frameWidth() * 2 +
                             static_cast<int>(details_->document()->documentMargin() * 2));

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
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        ok_->setEnabled(selectedIndex() >= 0);
        showDetails();
    });
    ok_->setEnabled(selectedIndex() >= 0);
    showDetails();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(details_);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(list_, details_);
    setTabOrder(details_, ok_);
    setTabOrder(ok_, cancel);
    list_->setFocus(Qt::OtherFocusReason);
}

int PortSelectorDialog::selectedIndex() const {
    const QList<QTreeWidgetItem*> chosen = list_->selectedItems();
    // Returns the first selected item's row; single selection allows at most one selected item.
    return chosen.isEmpty() ? -1 : list_->indexOfTopLevelItem(chosen.constFirst());
}

void PortSelectorDialog::showDetails() {
    const int row = selectedIndex();
    if (row < 0) {
        details_->setPlainText(QStringLiteral("Choose a port to see what is known of it."));
        return;
    }
    const QString port = list_->topLevelItem(row)->text(kPortColumn);
    const std::optional<SerialPortEntry>& entry = entries_[static_cast<std::size_t>(row)];
    QStringList lines;
    // For a row without an entry, a port with no device gets advice from portAdvice, built from
    // found_ with this port and a NoDevice problem; row 2, for example, asks about port 3. A
    // device the inventory did not report shows only its name. The two cases are told apart by the
    // kNoDevice cell text.
    if (!entry) {
        const QString device = list_->topLevelItem(row)->text(kDeviceColumn);
        if (device == QLatin1String(kNoDevice)) {
            PortChoice choice = found_;
            choice.port = row + 1;
            PortFacts facts;
            facts.problem = PortProblem::NoDevice;
            lines << port + QStringLiteral(" stands for no device.")
                  << q(portAdvice(choice, facts));
        } else {
            lines << port + QStringLiteral(": ") + device
                  << QStringLiteral("Nothing more is known of this device.");
        }
    } else {
        const SerialPortEntry& e = *entry;
        lines << port + QStringLiteral(": ") + q(e.device);
        for (const std::string& name : e.byId)
            lines << QStringLiteral("Stable name: ") + q(name);
        if (e.usb) {
            // Pairs each caption with a reference to its USB string, so one loop skips the empty
            // ones. The ids line below is added in every case.
            const struct {
                const char* caption;
                const std::string& value;
            } facts[] = {{"Maker: ", e.usb->manufacturer},
                         {"Product: ", e.usb->product},
                         {"Serial number: ", e.usb->serial}};
            for (const auto& f : facts)
                if (!f.value.empty()) lines << QString::fromLatin1(f.caption) + q(f.value);
            lines << QStringLiteral("USB ids (vendor:product): ") + q(e.usb->vendorId) +
                         QLatin1Char(':') + q(e.usb->productId);
        }
        if (!e.driver.empty()) lines << QStringLiteral("Driver: ") + q(e.driver);
        if (e.holder) lines << QStringLiteral("Held by: ") + q(e.holder->describe());
        // An unusable device shows its short state followed by the entry's own advice text.
        if (e.usable()) lines << QStringLiteral("Access: this user can open it.");
        else lines << QStringLiteral("Access: ") + stateOf(e) + QStringLiteral(". ") + q(e.advice);
    }
    // Each grabber warning is added to every port's details, after a blank line, with its cure on
    // the line below.
    for (const PortGrabber& g : grabbers_)
        lines << QString() << QStringLiteral("Warning: ") + q(g.what) << q(g.cure);
    details_->setPlainText(lines.join(QLatin1Char('\n')));
}

void PortSelectorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on screen at each show; the current port is then scrolled into view.
    centreOnScreen(this);
    if (QTreeWidgetItem* current = list_->currentItem()) list_->scrollToItem(current);
}

} // namespace telim
