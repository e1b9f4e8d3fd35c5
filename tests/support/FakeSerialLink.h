#pragma once
// A serial line for tests, with no device behind it.
//   feed(bytes)            bytes the "modem" has sent; the next readAll() returns them
//   sent()                 every send() so far, in order
//   respond                when set, called on every send(); what it returns is fed
//   failNextOpen(e, code)  the next open() fails with that error
//   failNextSend(e, code)  the next send() fails
//   failNextRead(e, code)  the next readAll() fails (the device vanished mid-exchange)
//   opens, closes          how often the port was opened and closed; openedPort the last number
//   keep, portsGivenUp     keepPortBetweenOpens as last set; how often the port was given up
//                          (closed while not kept, or the keep ended while closed)
#include "device/SerialLink.h"

#include <functional>
#include <optional>
#include <vector>

namespace telim {

class FakeSerialLink : public SerialLink {
public:
    std::function<Bytes(const Bytes&)> respond;
    int opens = 0, closes = 0, openedPort = 0;
    bool keep = false;
    int portsGivenUp = 0;

    void feed(const Bytes& b) { input_.insert(input_.end(), b.begin(), b.end()); }
    const std::vector<Bytes>& sent() const { return sent_; }
    void clearSent() { sent_.clear(); }
    void failNextOpen(LinkError e, int code = 0) { openFail_ = LinkStatus{e, code, "fake"}; }
    void failNextSend(LinkError e, int code = 0) { sendFail_ = LinkStatus{e, code, "fake"}; }
    void failNextRead(LinkError e, int code = 0) { readFail_ = LinkStatus{e, code, "fake"}; }

    LinkStatus open(int port) override {
        if (openFail_) {
            LinkStatus s = *openFail_;
            openFail_.reset();
            return s;
        }
        ++opens;
        openedPort = port;
        open_ = true;
        held_ = true;
        return {};
    }
    void close() override {
        if (open_) ++closes;
        open_ = false;
        if (!keep) giveUp();
    }
    void keepPortBetweenOpens(bool k) override {
        keep = k;
        if (!k && !open_) giveUp();
    }
    bool isOpen() const override { return open_; }
    Bytes readAll(LinkStatus* status) override {
        if (readFail_) {
            if (status) *status = *readFail_;
            readFail_.reset();
            return {};
        }
        if (status) *status = {};
        Bytes out;
        out.swap(input_);
        return out;
    }
    LinkStatus send(const Bytes& bytes) override {
        if (sendFail_) {
            LinkStatus s = *sendFail_;
            sendFail_.reset();
            return s;
        }
        sent_.push_back(bytes);
        if (respond) feed(respond(bytes));
        return {};
    }

private:
    void giveUp() {
        if (held_) ++portsGivenUp;
        held_ = false;
    }
    bool open_ = false;
    bool held_ = false;
    Bytes input_;
    std::vector<Bytes> sent_;
    std::optional<LinkStatus> openFail_, sendFail_, readFail_;
};

} // namespace telim
