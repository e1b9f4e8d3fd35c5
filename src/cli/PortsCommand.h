/*
 * Declares the ports command as a stateless class: compile-time name, usage line, one-line summary
 * and long help, plus a static run that takes the dispatcher's arguments and two output streams.
 * Because every member is static, the command is used without an instance. Per its help, the table
 * (or, with --json, one object with "ports" and "warnings" lists) goes to standard output, and the
 * diagnosis, cures and warnings go to standard error. --probe adds a modem search to each free
 * port.
 */
#pragma once
// `telimctl ports`: the serial ports of the machine and what stands in the way of using
// them (the port doctor). With --probe it also looks for a modem on every free port, all
// ports at once.
#include "cli/CommandDispatcher.h"

namespace telim {

class PortsCommand {
public:
    // The command word after telimctl. The two flags in kUsage are independent and may be given
    // together, as the last example in kHelp does.
    static constexpr const char* kName = "ports";
    static constexpr const char* kUsage = "[--json] [--probe]";
    static constexpr const char* kSummary =
        "list the serial ports, the adapters behind them and what stands in the way";
    // One string built from adjacent literals. The "\n\n" pairs separate paragraphs, and the
    // four-space indents set off the JSON key list and the examples. The port numbers it names run
    // 1..16, the same range the read and write commands accept.
    static constexpr const char* kHelp =
        "Lists every serial device this program could use: the devices the port numbers "
        "1..16 stand for (the map in TELIM_PORTS first, then the serial devices found under "
        "/dev), and the other USB, ACM and on-board serial devices of the machine. Each row "
        "shows the port number, the device, its stable names under /dev/serial/by-id, the "
        "USB adapter behind it (vendor:product, maker, product and serial number), whether "
        "this user may open it for reading and writing, and which program holds it.\n"
        "\n"
        "Below the table, on standard error, come the cause and the cure of each problem "
        "found (no such device, permission denied and the group to join, in use by which "
        "program, not a serial line), and a warning for each program running that takes "
        "serial adapters away: the braille display daemon brltty, which claims USB serial "
        "adapters it takes for braille displays (the device vanishes), and ModemManager, "
        "which probes new serial ports with AT commands. When no device is found, standard "
        "error says what to check, and the table (or the JSON list) is empty.\n"
        "\n"
        "  --json  print the facts as one JSON object instead of the table (keys below)\n"
        "  --probe  look for a modem on each port that is free and may be opened: switch it "
        "into configuration mode as \"Turn ON\" does, then read its configuration as "
        "\"Read\" does, all ports at once. The PROBE column says \"modem found, sub-band N\" "
        "or \"no modem answered\". Devices no port number stands for are not probed. The "
        "probe sends the modem's commands to every such port: use it when nothing else "
        "hangs on them.\n"
        "\n"
        "JSON: an object with \"ports\", a list with one object per device, and "
        "\"warnings\", a list with one object per port-grabbing program running. Facts not "
        "known are null.\n"
        "    ports[].port       port number 1..16, or null when none stands for it\n"
        "    ports[].mapped     true when the number comes from TELIM_PORTS\n"
        "    ports[].device     the device path (\"/dev/ttyUSB0\", \"/dev/pts/3\")\n"
        "    ports[].byId       the names under /dev/serial/by-id leading to it (a list)\n"
        "    ports[].usb        the USB adapter: vendorId, productId, manufacturer,\n"
        "                       product, serial; null when none is behind the device\n"
        "    ports[].driver     the kernel driver (\"ftdi_sio\", \"cdc_acm\", \"pty_slave\")\n"
        "    ports[].exists     true when the device is there\n"
        "    ports[].readWrite  true when this user may open it for reading and writing\n"
        "    ports[].holder     the program holding it: pid, program\n"
        "    ports[].problem    \"no-device\", \"permission-denied\", \"in-use\",\n"
        "                       \"not-serial\", \"other\"; null when the port can be used\n"
        "    ports[].group      the group that may open it (permission denied)\n"
        "    ports[].advice     the cause and the cure, in words\n"
        "    ports[].probe      with --probe: result (\"modem\", \"no-answer\", \"failed\",\n"
        "                       \"skipped\"), subBand (the modem's sub-band), message;\n"
        "                       null without --probe\n"
        "    warnings[]         program, binary, pids, what (it does), cure\n"
        "\n"
        "Exit status: 0 when the list was printed, whatever it shows; 1 when it could not "
        "be written; 2 wrong command line.\n"
        "\n"
        "Examples:\n"
        "    telimctl ports\n"
        "    TELIM_PORTS=1=/dev/pts/3 telimctl ports --probe --json\n";

    // Static entry point in the same shape as the other commands' run: the dispatcher's arguments,
    // standard output for the table or JSON, and standard error for the advice and warnings. Per
    // the help, it exits 0 once the list is printed even if every port has a problem, 1 when the
    // output cannot be written, and 2 for a bad command line.
    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
