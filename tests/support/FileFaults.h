#pragma once
// Ways to make the writing of files fail in tests, as a full disk or a read-only folder does.
#include "platform/MsgBox.h"

#include <QDir>
#include <QList>
#include <QStringList>
#include <QString>

#include <cerrno>
#include <string>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// Holds the process's file-size limit low for a while, as a full disk would, with the signal
// such a write raises ignored. Works for every user.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

// A small memory file system mounted on a folder for the life of the object: a real disk
// that fills up or turns read-only. Only the superuser (with the right to mount) gets one;
// mounted() says whether this run did.
class SmallDisk {
public:
    SmallDisk(const QString &folder, qint64 bytes)
        : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        m_mounted = geteuid() == 0 && ::mount("tamaro-test", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    bool makeReadOnly()
    {
        return m_mounted && ::mount("tamaro-test", m_folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// What a sync of a file's folder can answer after its rename, and whether the write then counts
// as done: a file system that offers no folder sync (EINVAL) is passed by.
struct FolderSyncOutcome {
    int syncError;
    bool done;
};
inline constexpr FolderSyncOutcome FolderSyncOutcomes[] = {{0, true}, {EIO, false}, {EINVAL, true}};

// The answers a box of a refused write is given in the tests of a disk that keeps refusing:
// 中止 and 無視 while it still refuses, 再試行 once room was freed.
struct AnswerToARefusal {
    const char *what;
    int answer;
    bool roomAtAnswer;   // the room is freed before the answer
};
inline constexpr AnswerToARefusal AnswersToARefusal[] = {
    {"中止", Vb::Abort, false},
    {"無視", Vb::Ignore, false},
    {"再試行 after room was freed", Vb::Retry, true},
};
// The same, with 中止 and 無視 also given after room was freed: what the command could not
// read stays unread, even though it could now.
inline constexpr AnswerToARefusal EveryAnswerToARefusal[] = {
    {"中止", Vb::Abort, false},
    {"無視", Vb::Ignore, false},
    {"中止 after room was freed", Vb::Abort, true},
    {"無視 after room was freed", Vb::Ignore, true},
    {"再試行 after room was freed", Vb::Retry, true},
};

// The first line of every box shown, joined: what a test that expects one box reports when
// there were more.
inline std::string FirstLinesOf(const QList<MsgBoxCall> &boxes)
{
    QStringList lines;
    for (const MsgBoxCall &box : boxes)
        lines << box.prompt.section(u'\r', 0, 0);
    return lines.join(QStringLiteral(" / ")).toStdString();
}
