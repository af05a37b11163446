#pragma once
// Fixtures of the repair tool's tests: a program folder of its own with the settings file, small
// material masters built with plain SQL (so that Nulls and odd values can be set), a progress
// window stand-in and the message boxes answered by a rule.
#include "TestSupport.h"
#include "core/shared/Folders.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/Dao.h"
#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"
#include "platform/VbError.h"
#include "repairtool/mdlTrim.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <functional>
#include <vector>

// A program folder ($TAMARO_HOME) of its own, with its Standard folder.
class TrimHome {
public:
    explicit TrimHome(const QString &name)
        : m_root(testTempDir(name)), m_home("TAMARO_HOME", m_root.toUtf8())
    {
        QDir().mkpath(standPath());
    }
    QString standPath() const { return m_root + "Standard/"; }
    QString settingsPath() const { return standPath() + SettingsFileName; }
    QString masterPath() const { return standPath() + "Buzai.barx"; }
    QString backupPath() const { return standPath() + BackupFileName; }

    // The settings file as the main program writes it: CP932, CR LF.
    void writeSettings(const QStringList &lines) const
    {
        QFile f(settingsPath());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(SjisCodec::encode(lines.join("\r\n") + "\r\n"));
    }
    void nameMaster(const QString &path) const
    {
        writeSettings({";見積工房かなめまる 環境設定", "会社名 = 山田電気", "部材マスタのファイル名称 = " + path,
                       "部材印刷形式 = #部材一覧.qvp"});
    }

private:
    QString m_root;
    ScopedEnv m_home;
};

using BuzaiRow = QMap<QString, FieldValue>;

// A row with every field filled with a value that is no default.
inline BuzaiRow fullRow(int kubun, int code)
{
    BuzaiRow row{{"Kubun", kubun}};
    for (const TrimField &f : TrimCheckFields()) {
        switch (f.value) {
        case TrimDefault::NewKey: row[f.name] = 1.5e14 + code; break;
        case TrimDefault::Zero: row[f.name] = int16_t(3); break;
        case TrimDefault::Empty: row[f.name] = QString("値" + QString::number(code)); break;
        case TrimDefault::RowKind: row[f.name] = int16_t(1); break;
        }
    }
    row["Code"] = code;
    return row;
}

inline void addRow(Database &db, const BuzaiRow &row)
{
    QStringList names;
    Params values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        names << it.key();
        values.push_back(it.value());
    }
    db.Execute(QString("INSERT INTO Buzai (%1) VALUES (%2)").arg(names.join(','), QStringList(names.size(), "?").join(',')),
               values);
}

// A material master with the rows, closed again.
inline void makeMaster(const QString &path, const std::vector<BuzaiRow> &rows)
{
    MakeBuzaiDB(path);
    BuzaiDB.BeginTrans();
    for (const BuzaiRow &row : rows)
        addRow(BuzaiDB, row);
    BuzaiDB.CommitTrans();
    BuzaiDB.Close();
}

// Every row of the master in table order, each as its fields by name.
inline std::vector<BuzaiRow> readRows(const QString &path)
{
    Database db = Database::Open(path, Database::Mode::Shared);
    const QList<FieldDef> fields = db.fields("Buzai");
    std::vector<BuzaiRow> rows;
    db.ForEachRow("SELECT * FROM Buzai", {}, [&](const std::vector<FieldValue> &values) {
        BuzaiRow row;
        for (int i = 0; i < fields.size(); ++i)
            row[fields[i].name] = values[size_t(i)];
        rows.push_back(row);
    });
    return rows;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files of a folder, temporary ones included.
inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Records the boxes and answers them: OK to the confirmation and the end, `choice` to the
// reporter's Abort/Retry/Ignore boxes.
class TrimBoxes {
public:
    explicit TrimBoxes(int choice = Vb::Abort, int confirmation = Vb::OK)
    {
        setMsgBoxHook([this, choice, confirmation](const MsgBoxCall &box) {
            boxes.push_back(box);
            if (answer)
                return answer(box);
            if ((box.buttons & 7) == Vb::OKCancel)
                return confirmation;
            return (box.buttons & 7) == Vb::AbortRetryIgnore ? choice : Vb::OK;
        });
    }
    ~TrimBoxes() { setMsgBoxHook({}); }
    TrimBoxes(const TrimBoxes &) = delete;
    TrimBoxes &operator=(const TrimBoxes &) = delete;

    // The reporter's boxes (titled with the application title).
    int errorBoxes() const
    {
        return int(std::count_if(boxes.begin(), boxes.end(), [](const MsgBoxCall &b) { return b.title == AppTitle; }));
    }
    // The prompt of the tool's last own box after the confirmation; "" when there is none.
    QString endText() const
    {
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
            if (it->title == TrimTitle && it->prompt != TrimText::Confirm)
                return it->prompt;
        return {};
    }

    std::vector<MsgBoxCall> boxes;
    std::function<int(const MsgBoxCall &)> answer;
};

// Removes the step hook when the test ends.
class TrimStepHookScope {
public:
    explicit TrimStepHookScope(TrimStepHook hook) { setTrimStepHook(std::move(hook)); }
    ~TrimStepHookScope() { setTrimStepHook({}); }
    TrimStepHookScope(const TrimStepHookScope &) = delete;
    TrimStepHookScope &operator=(const TrimStepHookScope &) = delete;
};

// The progress window's stand-in: remembers what the run showed.
class FakeTrimView : public TrimView {
public:
    void setMemo(const QString &text) override { memos << text; }
    void setBarMax(int maximum) override { barMaximum = maximum; }
    int barMax() const override { return barMaximum; }
    void setBarValue(int value) override { barValue = value; }
    bool isMinimised() const override { return minimised; }
    void setCaption(const QString &caption) override { captions << caption; }
    void setBusy(bool b) override { busy = b; }
    bool letEventsThrough() override
    {
        ++eventsLetThrough;
        return endAtEvents > 0 && eventsLetThrough >= endAtEvents;
    }

    QStringList memos;
    QStringList captions;
    int barMaximum = -1;
    int barValue = -1;
    bool minimised = false;
    bool busy = false;
    int eventsLetThrough = 0;
    int endAtEvents = 0;   // the session ends at this let-through (0: never)
};
