#pragma once
// The main window's exchanges with modems: the serial port, the power button and the
// switch into configuration mode, local and remote read and write, a read that only
// compares, and a line whose device has gone away.
#include "forms/FormTimer.h"
#include "forms/MainFormParts.h"
#include "forms/RemoteDialogForm.h"
#include "model/Bytes.h"
#include "model/ChannelTable.h"
#include "procedures/ConfigModeSwitch.h"
#include "procedures/ExchangeOutcome.h"
#include "procedures/LocalExchange.h"
#include "procedures/RemoteExchange.h"

#include <optional>
#include <string>

namespace telim {

class SerialLink;
struct LinkStatus;
struct ReceivedImage;
struct ConfigFileData;

/// The local modem's power button: "Turn ON" (off), "Wait" (the configuration-mode switch
/// is under way), "Turn OFF" (on, in configuration mode).
enum class Power { Off, SwitchingOn, On };

/// Local or remote mode (the "Local" and "Remote" menu check marks).
enum class Mode { Local, Remote };

class ExchangePresenter : private RemoteDialogHost {
public:
    explicit ExchangePresenter(MainFormParts& parts) : parts_(parts) {}
    ExchangePresenter(const ExchangePresenter&) = delete;
    ExchangePresenter& operator=(const ExchangePresenter&) = delete;

    // ---- state -----------------------------------------------------------------------------
    Power power() const { return power_; }
    Mode mode() const { return mode_; }
    /// Read and Write can be clicked (they are disabled while an exchange runs and while
    /// the modem is off).
    bool readWriteEnabled() const { return readWriteEnabled_; }
    /// The last read or write, local or remote.
    const ExchangeOutcome& lastExchange() const { return exchange_; }
    /// The target of the last remote dialog closed with OK (nullopt before any).
    const std::optional<RemoteTarget>& remoteTargetInUse() const { return remoteTarget_; }
    /// 1 while a read is under way (or was the last), 0 for a write.
    int linkOperation() const { return linkOperation_; }
    int ackPolls() const { return configMode_.polls(); }
    int remoteAttempts() const { return remote_.attempts(); }
    RemoteDialogForm& remoteDialog() { return remoteDialog_; }
    const RemoteDialogForm& remoteDialog() const { return remoteDialog_; }
    int portNumber() const { return portNumber_; }
    void setPortNumber(int port) { portNumber_ = port; }
    /// The serial line to the local modem (owned by the caller; may be null: no port).
    void setLink(SerialLink* link) { link_ = link; }
    SerialLink* link() const { return link_; }
    /// Timer1: the wait for a modem's answer.
    FormTimer& answerTimer() { return timer1_; }

    // ---- events ------------------------------------------------------------------------------
    /// As the window starts: local mode, port 1, switched off, Read and Write disabled.
    void load();
    void turnOnOffClick();
    void readDataClick();
    void writeDataClick();
    /// Timer1: the answer of the read or write under way is due.
    void answerTick();
    /// The port selector closed with OK on list position `index` (0 = "COM 1").
    void portSelectorOk(int index);
    void localModeClick();
    void remoteModeClick();
    /// Reads the modem (local or remote, as Read does) without replacing what is on screen:
    /// an accepted answer goes to MainFormView::showModemComparison. Does nothing while
    /// Read cannot be clicked.
    void compareWithModem();
    /// The line's device has gone away (the line saw a hang-up): what waits for the modem
    /// ends now with the port's message, and the window is back to switched off.
    void lineVanished();
    /// Writes `image` (not the configuration on screen, which stays as it is) into the
    /// remote modem last addressed through the remote dialog; its end goes to
    /// MainFormView::remoteImageWritten. False (nothing sent) unless Read and Write can be
    /// clicked in remote mode after a remote exchange.
    bool writeImageToRemote(const ConfigFileData& image);
    /// Reads the remote modem `target` as compareWithModem does, without the dialog (the
    /// target becomes the one in use); the answer goes to MainFormView::showModemComparison.
    /// False unless Read and Write can be clicked in remote mode.
    bool readRemoteAt(const RemoteTarget& target);

    // ---- procedures -------------------------------------------------------------------------
    void enableReadWriteButtons();
    void disableReadWriteButtons();
    void setMode(Mode mode);
    /// Opens the port when closed (`settle`: wait for the line to settle); a port that
    /// cannot be opened is reported.
    bool openPortIfClosed(bool settle);
    /// Closes the port when open. With `keepPort`, the port stays this program's until the
    /// procedure opens it again (the link test's hand-overs); without, it is given up.
    void closePortIfOpen(bool keepPort = false);
    /// Opens the port again after a hand-over that kept it (a failure is shown in the
    /// status line). Either way the port is no longer kept for a closed line.
    void reopenKeptPort();
    void showLinkError(const LinkStatus& status);
    /// Turn ON's switch into configuration mode: its start, then one poll a tick.
    void configModeStep();
    void configModeWait();

private:
    void setPower(Power power);
    /// The port closed, the modem off, Read and Write disabled.
    void powerOff();
    /// Turn OFF: powerOff, and the link test's OK disabled.
    void switchOff();
    /// A read found the device gone: back to switched off (other line errors change nothing).
    void lineLost(const LinkStatus& status);
    /// Starts or ends an exchange's outcome: Running while it goes on, then its result.
    void beginExchange();
    void endExchange(ExchangeResult result);
    bool exchangeRunning() const { return exchange_.result == ExchangeResult::Running; }
    void endOfSequence(bool failed);
    void stopAnswerTimer();
    void applyReadOutcome(const LocalReadOutcome& outcome);
    void applyWriteOutcome(const LocalWriteOutcome& outcome);
    /// An accepted read for a comparison: hands the image to the view.
    void showComparison(const ReceivedImage& image);
    // over the air
    void remoteClick(bool read);
    /// What a remote write sends: the image of writeImageToRemote, or the table on screen.
    const ChannelTable& tableToWrite() const;
    /// Starts a remote read or write to `target`, the dialog's or another.
    void startRemote(bool read, const RemoteTarget& target);
    void remoteSendPath();
    /// The answer to the attempt under way; false when there is none to judge: no attempt
    /// was sent yet (the first goes out now), or the line failed (the exchange has ended).
    bool takeRemoteAnswer(Bytes& answer);
    void remoteReadStep();
    void remoteWriteStep();
    void endRemote();
    // what the remote dialog shows in this window
    void showHelpLines(const std::string& text) override;
    void showStatus(const std::string& text) override;

    MainFormParts& parts_;
    SerialLink* link_ = nullptr;
    int portNumber_ = 1;
    ConfigModeSwitch configMode_;
    LocalExchange local_;
    RemoteExchange remote_;
    RemoteDialogForm remoteDialog_{*this};
    std::optional<RemoteTarget> remoteTarget_;
    Power power_ = Power::Off;
    Mode mode_ = Mode::Local;
    bool readWriteEnabled_ = false;
    bool readForComparison_ = false; // the read under way is for compareWithModem
    /// What the remote write under way sends instead of the configuration on screen.
    std::optional<ChannelTable> imageToWrite_;
    ExchangeOutcome exchange_;
    int linkOperation_ = 1;
    FormTimer timer1_;
};

} // namespace telim
