#pragma once
// A serial line that counts the bytes going each way through another one, for the
// progress of a command that works on many modems at once.
#include "device/SerialLink.h"

#include <atomic>

namespace telim {

class CountingLink : public SerialLink {
public:
    CountingLink(SerialLink& inner, std::atomic<long long>& bytes) : inner_(inner), bytes_(bytes) {}
    LinkStatus open(int port) override { return inner_.open(port); }
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }
    Bytes readAll(LinkStatus* status = nullptr) override {
        Bytes b = inner_.readAll(status);
        bytes_ += static_cast<long long>(b.size());
        return b;
    }
    LinkStatus send(const Bytes& bytes) override {
        LinkStatus s = inner_.send(bytes);
        if (s.ok()) bytes_ += static_cast<long long>(bytes.size());
        return s;
    }
    void settle() override { inner_.settle(); }
    bool vanished() const override { return inner_.vanished(); }
    void keepPortBetweenOpens(bool keep) override { inner_.keepPortBetweenOpens(keep); }

private:
    SerialLink& inner_;
    std::atomic<long long>& bytes_;
};

} // namespace telim
