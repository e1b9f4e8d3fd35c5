#include "qt/SingleInstanceGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace telim {

namespace {
QString userName() {
    for (const char* var : {"USER", "USERNAME", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(var);
        if (!name.isEmpty()) return name;
    }
    return QStringLiteral("user");
}
} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& directory, const QString& name)
    : path_(
          QDir(directory).filePath(name + QLatin1Char('-') + userName() + QStringLiteral(".lock"))),
      lock_(path_) {
    // QLockFile counts a lock older than 30 s as stale by default, which would let a
    // second instance start beside one that has simply been running for a while.
    lock_.setStaleLockTime(0);
}

bool SingleInstanceGuard::tryAcquire() {
    if (lock_.isLocked()) return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    return lock_.tryLock(0);
}

QString SingleInstanceGuard::defaultDirectory() {
    const QString forced = qEnvironmentVariable("TELIM_INSTANCE_DIR");
    if (!forced.isEmpty()) return forced;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QDir(runtime).exists()) return runtime;
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

} // namespace telim
