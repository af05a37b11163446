#pragma once
// Refuses a second running copy of a program: a lock file in the user's private temporary
// folder (AppFolders::privateFolder), held for the life of the process, where no other user
// can place one. A lock left by a crashed copy is taken over.
#include <QString>
#include <memory>

class QLockFile;

class SingleInstance {
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    // True when this process holds the lock (no other copy runs).
    bool acquired() const { return m_acquired; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};
