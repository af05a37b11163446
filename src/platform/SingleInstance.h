#pragma once
// Refuses a second running copy of a program: a lock file in the user's private temporary
// folder (AppFolders::privateTempFolder), held for the life of the process, where no other
// user can place one. A lock left by a crashed copy is taken over. When that folder cannot be
// used the lock is not had at all, so that the caller never runs without it.
#include "platform/VbError.h"

#include <QString>
#include <memory>
#include <optional>

class QLockFile;

class SingleInstance {
public:
    enum class State { Acquired, HeldElsewhere, Unavailable };

    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    State state() const { return m_state; }
    // True when this process holds the lock (no other copy runs).
    bool acquired() const { return m_state == State::Acquired; }
    // The folder of the lock (ending in "/"); empty when it is unavailable.
    const QString &folder() const { return m_folder; }
    // Why the lock is unavailable: VbError UnsafePrivateFolder naming the folder and the reason.
    const std::optional<VbError> &problem() const { return m_problem; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_folder;
    State m_state = State::Unavailable;
    std::optional<VbError> m_problem;
};
