#pragma once
// Keeps a second copy of the program from running for the same user: the first
// instance holds a lock file until it ends. A lock left behind by a crashed instance is
// taken over (its process is gone); a lock held by a live instance never goes stale,
// however long that instance has been running.
#include <QLockFile>
#include <QString>

namespace telim {

class SingleInstanceGuard {
public:
    /// Guards the program `name` with a lock file in `directory`.
    SingleInstanceGuard(const QString& directory, const QString& name);
    /// Takes the lock; false when another running instance holds it.
    bool tryAcquire();
    /// The lock file's full path.
    const QString& lockFilePath() const { return path_; }
    /// The per-user folder for the lock: TELIM_INSTANCE_DIR when set, else the runtime
    /// folder, else the temporary folder.
    static QString defaultDirectory();

private:
    QString path_;
    QLockFile lock_;
};

} // namespace telim
