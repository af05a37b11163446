#pragma once
// A small material master for the template picker: rows written straight into table Buzai,
// in the order given (the order a record set over them keeps).
#include "masters/mdlBuzaiDB.h"
#include "printform/frmMojiHooks.h"

#include "TestSupport.h"

#include <QFile>

#include <vector>

struct MasterRow {
    double AutoNo;
    int16_t FolderNo;
    int16_t Kubun;
    const char *Name;
};

class SmallMaster {
public:
    explicit SmallMaster(const std::vector<MasterRow> &rows)
    {
        const QString folder = testTempDir(QStringLiteral("master"));
        QFile::remove(folder + QStringLiteral("/Buzai.barx"));
        MakeBuzaiDB(folder + QStringLiteral("/Buzai.barx"));
        for (const MasterRow &row : rows)
            BuzaiDB.Execute(QStringLiteral("INSERT INTO Buzai (AutoNo, FolderNo, Kubun, Name) VALUES (?, ?, ?, ?)"),
                            {row.AutoNo, row.FolderNo, row.Kubun, QString::fromUtf8(row.Name)});
        frmMojiHooks::BuzaiDatabase = []() -> Database & { return BuzaiDB; };
    }
    ~SmallMaster()
    {
        frmMojiHooks::BuzaiDatabase = {};
        BuzaiDB.Close();
    }
    SmallMaster(const SmallMaster &) = delete;
    SmallMaster &operator=(const SmallMaster &) = delete;
};

// Three template rows (one of them no template: Kubun 0) between rows of other folders.
inline const std::vector<MasterRow> TemplateRows{
    {1000, 3, 1, "電気設備"},
    {460050000086401, 7, 1, "分電盤雛形"},
    {200, 7, 0, "雛形の見出し"},
    {100, 7, 2, "照明雛形"},
};
