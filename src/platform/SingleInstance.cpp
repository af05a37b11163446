#include "SingleInstance.h"
#include "AppFolders.h"

#include <QLockFile>

SingleInstance::SingleInstance(const QString &name)
    : m_lock(std::make_unique<QLockFile>(AppFolders::privateFolder() + name + QStringLiteral(".lock")))
{
    // A stale lock (its process is gone) is removed by tryLock itself; a live one never ages out.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}

SingleInstance::~SingleInstance() = default;
