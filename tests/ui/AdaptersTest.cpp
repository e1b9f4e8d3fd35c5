// The Qt adapters: a form timer driving a QTimer, the settings with their defaults, the
// single-instance lock.
#include "qt/FormSettingsLoader.h"
#include "qt/QtFormTimer.h"
#include "qt/SingleInstanceGuard.h"

#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace telim;

// Each step changes the FormTimer and states what its QTimer must then be. Setting an interval
// while disabled starts nothing. Interval 0 stops even an enabled timer, and a non-zero interval
// starts it again. Enabling again resumes with the last interval, 70.
TEST(QtFormTimer, FollowsIntervalAndEnabledFlag) {
    struct Step {
        const char* what;
        std::function<void(FormTimer&)> apply;
        bool active;
        // Compared only while active; the interval of a stopped QTimer is not checked.
        int interval; // of the QTimer while active
    };
    const std::vector<Step> steps = {
        {"interval while disabled", [](FormTimer& t) { t.setInterval(300); }, false, 0},
        {"enabled", [](FormTimer& t) { t.setEnabled(true); }, true, 300},
        {"new interval", [](FormTimer& t) { t.setInterval(1200); }, true, 1200},
        {"interval 0 stops an enabled timer", [](FormTimer& t) { t.setInterval(0); }, false, 0},
        {"interval again", [](FormTimer& t) { t.setInterval(70); }, true, 70},
        {"disabled", [](FormTimer& t) { t.setEnabled(false); }, false, 0},
        {"enabled again", [](FormTimer& t) { t.setEnabled(true); }, true, 70},
    };
    FormTimer timer;
    // The binding keeps the QTimer in step with the FormTimer it watches; the empty callback means
    // ticks do nothing here.
    QtFormTimer binding(timer, [] {});
    for (const Step& s : steps) {
        s.apply(timer);
        EXPECT_EQ(binding.qtimer().isActive(), s.active) << s.what;
        if (s.active) {
            EXPECT_EQ(binding.qtimer().interval(), s.interval) << s.what;
        }
    }
}

TEST(QtFormTimer, AnAnswerTimerTicksOnceAndAStatusTimerKeepsTicking) {
    // The answer timer's tick sets its own interval to 0: exactly one tick per start.
    FormTimer answer;
    int answerTicks = 0;
    QtFormTimer answerBinding(answer, [&] {
        ++answerTicks;
        answer.setInterval(0);
    });
    FormTimer status;
    int statusTicks = 0;
    QtFormTimer statusBinding(status, [&] { ++statusTicks; });
    answer.setEnabled(true);
    answer.setInterval(5);
    status.setEnabled(true);
    status.setInterval(5);
    // Waits up to 5000 ms for five status ticks. In that time a 5 ms answer timer that kept
    // running would have ticked several times, so a single tick shows that setting its interval to
    // 0 stopped it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusTicks >= 5; }, 5000));
    EXPECT_EQ(answerTicks, 1);
    EXPECT_FALSE(answerBinding.qtimer().isActive());
    EXPECT_TRUE(statusBinding.qtimer().isActive());
    // Ticks of a stopped form timer never reach the form.
    status.setEnabled(false);
    const int stoppedAt = statusTicks;
    // 30 ms is six status intervals; not one tick may arrive once the form timer is disabled.
    QTest::qWait(30);
    EXPECT_EQ(statusTicks, stoppedAt);
}

TEST(FormSettingsLoader, StoredValuesOverrideDefaultsButEmptyOnesDoNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FormSettings defaults;
    {
        // An INI file that does not exist reads as empty: every value is its default, and both
        // flags are true.
        QSettings empty(dir.filePath(QStringLiteral("empty.ini")), QSettings::IniFormat);
        const FormSettings s = FormSettingsLoader::load(empty);
        EXPECT_EQ(s.codes.power, defaults.codes.power);
        EXPECT_EQ(s.codes.lab, defaults.codes.lab);
        EXPECT_EQ(s.codes.sysCode, defaults.codes.sysCode);
        EXPECT_EQ(s.webAddress, defaults.webAddress);
        EXPECT_TRUE(s.askBeforeDiscard);
        EXPECT_TRUE(s.keepHistory);
    }
    QSettings store(dir.filePath(QStringLiteral("set.ini")), QSettings::IniFormat);
    store.setValue(QStringLiteral("unlock/power"), QStringLiteral("p0wer"));
    // A stored empty code keeps the default, so an empty entry never becomes the code.
    store.setValue(QStringLiteral("unlock/lab"), QString()); // empty: must not unlock ""
    store.setValue(QStringLiteral("unlock/sysCode"), QStringLiteral("sc99"));
    store.setValue(QStringLiteral("web/address"), QStringLiteral("https://example.org/"));
    store.setValue(QStringLiteral("ui/askBeforeDiscard"), false);
    // The text "false" reads as false, just as the stored bool does in the line above.
    store.setValue(QStringLiteral("history/keep"), QStringLiteral("false"));
    const FormSettings s = FormSettingsLoader::load(store);
    EXPECT_FALSE(s.askBeforeDiscard);
    EXPECT_FALSE(s.keepHistory);
    EXPECT_EQ(s.codes.power, "p0wer");
    EXPECT_EQ(s.codes.lab, defaults.codes.lab);
    EXPECT_EQ(s.codes.sysCode, "sc99");
    EXPECT_EQ(s.webAddress, "https://example.org/");
}

TEST(SingleInstanceGuard, ASecondInstanceIsRefusedUntilTheFirstEnds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto first = std::make_unique<SingleInstanceGuard>(dir.path(), QStringLiteral("prog"));
    ASSERT_TRUE(first->tryAcquire());
    SingleInstanceGuard second(dir.path(), QStringLiteral("prog"));
    EXPECT_FALSE(second.tryAcquire());
    // A first instance that has run for hours still holds the lock.
    QFile lockFile(first->lockFilePath());
    ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                                     QFileDevice::FileModificationTime));
    lockFile.close();
    EXPECT_FALSE(second.tryAcquire());
    // Another program's lock in the same folder is no obstacle.
    SingleInstanceGuard other(dir.path(), QStringLiteral("other"));
    EXPECT_TRUE(other.tryAcquire());
    // Destroying the first guard gives up its lock, and the waiting second guard gets it.
    first.reset();
    EXPECT_TRUE(second.tryAcquire());
}

TEST(SingleInstanceGuard, TheLockOfACrashedInstanceIsTakenOver) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SingleInstanceGuard guard(dir.path(), QStringLiteral("prog"));
    // What a crashed instance leaves behind: its process id (long gone), program name and
    // host, as the lock file records them.
    QFile lockFile(guard.lockFilePath());
    ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
    // The file records a process number, a program name and this machine's host name, one per
    // line. It looks like a local instance whose process no longer runs, and the guard takes the
    // lock over.
    lockFile.write(QByteArray::number(2147483) + "\ntelim-config\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
    lockFile.close();
    EXPECT_TRUE(guard.tryAcquire());
}
