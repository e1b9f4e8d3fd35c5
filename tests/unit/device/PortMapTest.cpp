/*
 * Tests PortMap, which gives each port number a device path, and scanDevices, which lists the
 * serial device files of a folder in the order that ports are numbered.
 */
#include "device/PortMap.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace telim;

TEST(PortMap, ExplicitEntriesComeFirstThenFoundDevicesInOrder) {
    // Found device n fills port n unless a valid entry names that port. So ttyUSB1 is hidden by
    // 1=/dev/pts/3, ttyS0 and ttyS1 take ports 2 and 3, and port 5 has no device. The entries x,
    // 3= and 17 yield nothing.
    PortMap map("1=/dev/pts/3, 2=/dev/ttyUSB0,x=/dev/a,17=/dev/b,3=,4=/dev/four",
                {"/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyS1"});
    EXPECT_EQ(map.device(1), "/dev/pts/3");
    EXPECT_EQ(map.device(2), "/dev/ttyS0"); // " 2" is not a port number: found device 2
    EXPECT_EQ(map.device(3), "/dev/ttyS1");
    EXPECT_EQ(map.device(4), "/dev/four");
    EXPECT_EQ(map.device(5), "");
    EXPECT_EQ(map.device(17), "");
    EXPECT_TRUE(map.isExplicit(1));
    EXPECT_FALSE(map.isExplicit(2));
    map.set(5, "/tmp/x");
    EXPECT_EQ(map.device(5), "/tmp/x");
}

TEST(PortMap, ScanPutsAdaptersFirstInNaturalOrder) {
    const test::TempFolder folder;
    const auto& dir = folder.path();
    // Plain one-byte files; only their names matter. tty0 and null are left out, ACM and USB come
    // before S, and numbers compare as numbers, so 2 comes before 10.
    for (const char* n : {"ttyS10", "ttyS2", "ttyACM0", "ttyUSB10", "ttyUSB2", "tty0", "null"})
        std::ofstream(dir / n).put('x');
    const auto found = PortMap::scanDevices(dir.string());
    const std::string d = dir.string() + "/";
    EXPECT_EQ(found, (std::vector<std::string>{d + "ttyACM0", d + "ttyUSB2", d + "ttyUSB10",
                                               d + "ttyS2", d + "ttyS10"}));
}
