#pragma once
// The engine's connections as the program opens them, for a test that must reach into one: a
// fault armed at one row of a command that runs inside the program's own transaction. While a
// watch lives, every connection the process opens (on any thread) is noted with its file.
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <mutex>
#include <utility>
#include <vector>

class EngineConnectionWatch {
public:
    EngineConnectionWatch() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&noteOpened)); }
    ~EngineConnectionWatch()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&noteOpened));
        const std::lock_guard lock(mutex());
        opened().clear();
    }
    EngineConnectionWatch(const EngineConnectionWatch &) = delete;
    EngineConnectionWatch &operator=(const EngineConnectionWatch &) = delete;

    // The connection opened last on the file: the program's own while it keeps the file open.
    static sqlite3 *lastOpenedOn(const QString &path)
    {
        const QString wanted = QFileInfo(path).canonicalFilePath();
        const std::lock_guard lock(mutex());
        for (auto it = opened().rbegin(); it != opened().rend(); ++it)
            if (it->second == wanted)
                return it->first;
        return nullptr;
    }

    // Runs SQL text of one or more statements on the connection; the engine's message when it fails.
    static QString run(sqlite3 *db, const QString &sql)
    {
        char *message = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
        const QString text = rc == SQLITE_OK ? QString() : QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return text;
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::pair<sqlite3 *, QString>> &opened()
    {
        static std::vector<std::pair<sqlite3 *, QString>> connections;
        return connections;
    }
    static int noteOpened(sqlite3 *db, char **, const sqlite3_api_routines *)
    {
        const char *file = sqlite3_db_filename(db, "main");
        const QString path = file && *file ? QFileInfo(QString::fromUtf8(file)).canonicalFilePath() : QString();
        const std::lock_guard lock(mutex());
        opened().emplace_back(db, path);
        return SQLITE_OK;
    }
};
