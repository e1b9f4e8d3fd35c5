#include "cli/ConfigurationReport.h"

#include "cli/JsonText.h"
#include "cli/TextTable.h"
#include "model/ChannelTable.h"
#include "model/CodeTables.h"
#include "model/Frequency.h"
#include "model/RecordFields.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace telim {

namespace {

/// A letter as a JSON string, null for none.
Json jsonLetter(const std::optional<char>& c) {
    return c ? Json(std::string(1, *c)) : Json();
}

/// A value as a JSON number, null for none.
template <class T> Json jsonNumber(const std::optional<T>& n) {
    return n ? Json(*n) : Json();
}

// The power-save times are stored in steps of 10 ms (off time) and 100 ms (reactivation).
constexpr int kPwSavOffStepMs = 10;
constexpr int kPwSavaStepMs = 100;

} // namespace

std::optional<long long> frequencyHz(const std::string& text) {
    // "868.612.50": MHz, kHz and the tens of hertz, each group of the stated width.
    if (text.size() != 10 || text[3] != '.' || text[7] != '.') return std::nullopt;
    long long hz = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 3 || i == 7) continue;
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        hz = hz * 10 + (text[i] - '0');
    }
    return hz * 10;
}

namespace {

std::string yesNo(bool b) {
    return b ? "yes" : "no";
}

// A code without a text shows its number, so the technician sees what is stored.
std::string codeText(const std::optional<std::string>& text, int code) {
    return text ? *text : "code " + std::to_string(code);
}

} // namespace

ConfigurationReport::ConfigurationReport(const ConfigFileData& data)
    : subBand_(data.subBand), port_(data.port) {
    ChannelTable table;
    data.applyTo(table);
    const ChannelRecord& first = table.channel(0);
    spacing25_ = field::kSpacing25.on(first);
    secondFamily_ = field::kSecondFamily.on(first);

    for (int c = 0; c < ChannelTable::kChannels; ++c) {
        const ChannelRecord& rec = table.channel(c);
        Channel& ch = channels_[static_cast<std::size_t>(c)];
        ch.rxFreq = storedFrequencyText(rec, true, subBand_, spacing25_);
        ch.txFreq = storedFrequencyText(rec, false, subBand_, spacing25_);
        ch.sysCode = field::kSysCode.get(rec);
        ch.itsAdr = field::kItsAdr.get(rec);
        ch.tarAdr = field::kTarAdr.get(rec);
        ch.digAdr = field::kDigAdr.get(rec);
        ch.baudCode = field::kBaud.get(rec);
        ch.parityCode = field::kParity.get(rec);
        ch.baud = baudFromCode(ch.baudCode);
        ch.parity = parityFromCode(ch.parityCode);
        ch.broad = field::kBroad.on(rec);
        ch.ack = field::kAck.on(rec);
        ch.echo = field::kEcho.on(rec);
        ch.nak2Dte = field::kNak2Dte.on(rec);
        ch.add2Dte = field::kAdd2Dte.on(rec);
        ch.rxAddForTx = field::kRxAddForTx.on(rec);
        ch.addFromDte = field::kAddFromDte.on(rec);
        ch.cts485 = field::kCts485.on(rec);
        ch.powerCode = field::kPower.get(rec);
        ch.power = powerFromCode(ch.powerCode);
        ch.lbt = field::kLbt.on(rec);
        ch.rtcUpd = field::kRtcUpd.on(rec);
        ch.rt485 = field::kRt485.on(rec);
        ch.timeDtx = field::kTimeDtx.get(rec);
        ch.repeat = field::kRepeat.get(rec);
        ch.pwSavOff = field::kPwSavOff.get(rec);
        ch.pwSava = field::kPwSava.get(rec);
        ch.digRepeatT = field::kDigRepeat.get(rec);
        ch.active = field::kActiveChannels.bitOf(first, c);
    }
}

Json ConfigurationReport::json() const {
    Json channels = Json::array();
    for (const Channel& ch : channels_) {
        Json c = Json::object();
        c["rxFreq"] = ch.rxFreq;
        c["txFreq"] = ch.txFreq;
        c["rxHz"] = jsonNumber(frequencyHz(ch.rxFreq));
        c["txHz"] = jsonNumber(frequencyHz(ch.txFreq));
        c["sysCode"] = ch.sysCode;
        c["itsAdr"] = ch.itsAdr;
        c["tarAdr"] = ch.tarAdr;
        c["digAdr"] = ch.digAdr;
        c["baud"] = jsonNumber(ch.baud);
        c["parity"] = jsonLetter(ch.parity);
        c["power"] = jsonLetter(ch.power);
        c["broad"] = ch.broad;
        c["ack"] = ch.ack;
        c["echo"] = ch.echo;
        c["nak2Dte"] = ch.nak2Dte;
        c["add2Dte"] = ch.add2Dte;
        c["rxAddForTx"] = ch.rxAddForTx;
        c["addFromDte"] = ch.addFromDte;
        c["cts485"] = ch.cts485;
        c["lbt"] = ch.lbt;
        c["rtcUpd"] = ch.rtcUpd;
        c["rt485"] = ch.rt485;
        c["active"] = ch.active;
        c["timeDtx"] = ch.timeDtx;
        c["repeat"] = ch.repeat;
        c["pwSavOff"] = ch.pwSavOff;
        c["pwSavOffMs"] = ch.pwSavOff * kPwSavOffStepMs;
        c["pwSava"] = ch.pwSava;
        c["pwSavaMs"] = ch.pwSava * kPwSavaStepMs;
        c["digRepeatT"] = ch.digRepeatT;
        channels.push_back(std::move(c));
    }
    Json report = Json::object();
    report["subBand"] = subBand_;
    report["port"] = port_;
    report["spacing25"] = spacing25_;
    report["secondFamily"] = secondFamily_;
    report["channels"] = std::move(channels);
    return report;
}

void ConfigurationReport::printJson(std::ostream& out) const {
    out << jsonText(json(), 2) << "\n";
}

void ConfigurationReport::printTables(std::ostream& out) const {
    out << "Sub-band:       " << subBand_ << "\n"
        << "Port:           " << port_ << "\n"
        << "Spacing:        " << (spacing25_ ? "25 kHz" : "12.5 kHz") << "\n"
        << "Second family:  " << yesNo(secondFamily_) << "\n\n";

    TextTable basic({"Channel", "Active", "RxFreq", "TxFreq", "SysCode", "ItsAdr", "TarAdr",
                     "DigAdr", "Repeat", "Baud", "Parity", "Power"});
    TextTable advanced({"Channel", "Broad", "Ack", "Echo", "Nak2Dte", "Add2Dte", "RxAddForTx",
                        "AddFromDte", "Cts485", "Lbt", "RtcUpd", "Rt485", "TimeDtx", "PwSavOff",
                        "PwSava", "DigRepeatT"});
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        const Channel& ch = channels_[i];
        const std::string name = std::to_string(i + 1);
        auto text = [](const std::optional<char>& c) {
            return c ? std::optional<std::string>(std::string(1, *c)) : std::nullopt;
        };
        basic.addRow(
            {name, yesNo(ch.active), ch.rxFreq, ch.txFreq, std::to_string(ch.sysCode),
             std::to_string(ch.itsAdr), std::to_string(ch.tarAdr), std::to_string(ch.digAdr),
             std::to_string(ch.repeat),
             codeText(ch.baud ? std::optional<std::string>(std::to_string(*ch.baud)) : std::nullopt,
                      ch.baudCode),
             codeText(text(ch.parity), ch.parityCode), codeText(text(ch.power), ch.powerCode)});
        advanced.addRow({name, yesNo(ch.broad), yesNo(ch.ack), yesNo(ch.echo), yesNo(ch.nak2Dte),
                         yesNo(ch.add2Dte), yesNo(ch.rxAddForTx), yesNo(ch.addFromDte),
                         yesNo(ch.cts485), yesNo(ch.lbt), yesNo(ch.rtcUpd), yesNo(ch.rt485),
                         std::to_string(ch.timeDtx), std::to_string(ch.pwSavOff),
                         std::to_string(ch.pwSava), std::to_string(ch.digRepeatT)});
    }
    basic.print(out);
    out << "\n";
    advanced.print(out);
}

} // namespace telim
