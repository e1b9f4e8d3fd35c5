#pragma once
// A pseudo-terminal for the serial-line tests: the test holds the master side (the
// "modem"); the slave side is a serial line of its own, with a lock name no other test
// uses.
#include "device/PortMap.h"
#include "model/Bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace telim {

// A pseudo-terminal whose slave side the link opens as port 1.
class PtyLine : public ::testing::Test {
protected:
    int master = -1;
    std::string slavePath;

    void SetUp() override {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        slavePath = ::ptsname(master);
    }
    void TearDown() override {
        if (master >= 0) ::close(master);
    }
    PortMap ports() const { return PortMap("1=" + slavePath, {}); }
    Bytes readMaster() {
        Bytes out(256);
        const ssize_t n = ::read(master, out.data(), out.size());
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return out;
    }
};

} // namespace telim
