#pragma once
// The serial port selector ("Serial Port Selector"): the list of the sixteen port numbers
// "COM 1" .. "COM 16" (List1), each with the device it stands for on this machine beside
// it, the current port selected; OK (SelComOk) and Cancel (SelComCancel). The dialog only
// chooses: the caller hands the chosen list position to the form.
#include <QDialog>

#include <functional>
#include <string>

class QPushButton;
class QTreeWidget;

namespace telim {

class PortSelectorDialog : public QDialog {
    Q_OBJECT
public:
    /// The device port number N (1..16) stands for, "" when none.
    using DeviceOf = std::function<std::string(int)>;

    /// Lists the ports with their devices and selects `portNumber` (1..16).
    PortSelectorDialog(int portNumber, const DeviceOf& deviceOf, QWidget* parent = nullptr);

    /// The selected list position (0 = "COM 1"), -1 when nothing is selected.
    int selectedIndex() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidget* list_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace telim
