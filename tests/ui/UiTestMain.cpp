// One QApplication for the whole test executable, on the offscreen platform unless the
// environment names another, with settings in a folder of its own (never the user's).
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

/// The threads this process runs now, its main thread included (0 when unknown).
long threadCount() {
    std::error_code error;
    long count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return error ? 0 : count;
}

/// The raster paint engine splits large fills across Qt's global thread pool. The
/// application's end waits for the pool's workers, but they are detached threads that say
/// "finished" before they release their thread data, so the leak check at the process's
/// exit can find that data held by nobody and report it. Waits, at most two seconds,
/// until the main thread is the only one left.
void waitForWorkerThreadsToEnd() {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(2);
    while (threadCount() > 1 && steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(1));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    // The window's settings (the report's technician and site among them) are written by
    // some tests: into a folder of the test's own, before the first settings are read.
    const QTemporaryDir config;
    if (config.isValid()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    waitForWorkerThreadsToEnd();
    return result;
}
