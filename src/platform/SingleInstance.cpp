#include "SingleInstance.h"
#include "AppFolders.h"

#include <QLockFile>

SingleInstance::SingleInstance(const QString &name)
{
    try {
        m_folder = AppFolders::privateTempFolder();
    } catch (const VbError &error) {
        m_problem = error;
        return;
    }
    m_lock = std::make_unique<QLockFile>(m_folder + name + QStringLiteral(".lock"));
    // A stale lock (its process is gone) is removed by tryLock itself; a live one never ages out.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_state = State::Acquired;
    } else if (m_lock->error() == QLockFile::LockFailedError) {
        m_state = State::HeldElsewhere;
    } else {
        m_problem = VbError(VbErr::UnsafePrivateFolder, QStringLiteral("Tamaro"),
                            m_folder + QLatin1Char('\r') + QStringLiteral("ロックファイルを作成できません。"));
        m_folder.clear();
    }
}

SingleInstance::~SingleInstance() = default;
