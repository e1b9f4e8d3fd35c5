#pragma once
// The main window model on a fake serial line, with helpers for the modem's answers.
#include "FakeSerialLink.h"
#include "MainFormFixture.h"
#include "ModemImages.h"

namespace telim {

class DeviceSequence : public MainFormFixture {
protected:
    FakeSerialLink link;
    void SetUp() override {
        MainFormFixture::SetUp();
        form.exchanges().setLink(&link);
    }
    /// Turn ON with a modem that acknowledges the configuration-mode frame at once.
    void switchOn() {
        link.respond = [](const Bytes& frame) {
            return frame.size() == 48 ? Bytes{0x96, 0x0D} : Bytes{};
        };
        form.button(Item::TurnOnOff);
        for (int i = 0; i < 100 && form.timer3().running(); ++i)
            form.timer3Tick();
        link.respond = nullptr;
        ASSERT_EQ(form.item("TurnOnOff").caption, "Turn OFF");
        link.clearSent();
        view.beeps = 0;
    }
    /// Read with the answer the modem gives.
    void readWith(const Bytes& answer) {
        form.button(Item::ReadData);
        ASSERT_EQ(form.timer1().interval(), 350);
        link.feed(answer);
        form.timer1Tick();
    }
    void writeWith(const Bytes& answer) {
        form.button(Item::WriteData);
        ASSERT_EQ(form.timer1().interval(), 1200);
        link.feed(answer);
        form.timer1Tick();
    }
};

} // namespace telim
