#pragma once
// A serial line that only keeps what is sent: for printing the bytes a command would send.
#include "device/SerialLink.h"

#include <vector>

namespace telim {

class CaptureLink : public SerialLink {
public:
    std::vector<Bytes> sent;
    LinkStatus open(int) override {
        open_ = true;
        return {};
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    Bytes readAll(LinkStatus* status) override {
        if (status) *status = {};
        return {};
    }
    LinkStatus send(const Bytes& bytes) override {
        sent.push_back(bytes);
        return {};
    }

private:
    bool open_ = false;
};

} // namespace telim
