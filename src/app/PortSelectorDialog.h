#pragma once
// The serial port selector ("Serial Port Selector"): the list of the sixteen port numbers
// "COM 1" .. "COM 16" (List1), each with the device it stands for on this machine beside
// it, the adapter behind the device and whether this user can open it, the current port
// selected; under the list the details of the selected port (PortDetails): its stable
// names, the USB adapter's maker, product, serial number and ids, its driver, who holds it,
// and what stands in its way with the cure. OK (SelComOk) and Cancel (SelComCancel). The
// dialog only chooses: the caller hands the chosen list position to the form. It reads
// what the system tells of the devices (sysfs, /dev, /proc) and opens none of them.
#include "device/PortInventory.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace telim {

class PortSelectorDialog : public QDialog {
    Q_OBJECT
public:
    /// The device port number N (1..16) stands for, "" when none.
    using DeviceOf = std::function<std::string(int)>;
    /// What the system knows of the devices of a port map; a test hands in one reading a
    /// tree of its own (PortInventory::take with other SystemRoots).
    using Inventory = std::function<PortInventory(const PortMap&)>;

    /// Lists the ports with their devices and selects `portNumber` (1..16). Without
    /// `inventory` the machine's own facts are read.
    PortSelectorDialog(int portNumber, const DeviceOf& deviceOf, QWidget* parent = nullptr,
                       const Inventory& inventory = {});

    /// The selected list position (0 = "COM 1"), -1 when nothing is selected.
    int selectedIndex() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Shows the details of the selected port.
    void showDetails();

    QTreeWidget* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    /// What is known of each port's device (index = list position).
    std::vector<std::optional<SerialPortEntry>> entries_;
    /// The serial devices the port numbers stand for, as the port advice lists them.
    PortChoice found_;
    std::vector<PortGrabber> grabbers_;
};

} // namespace telim
