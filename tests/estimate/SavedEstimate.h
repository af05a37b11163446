#pragma once
// What 保存 writes of an estimate as it stands, for tests that compare the outcome of a command
// byte for byte with a clean run's: the file is written to `path` (replaced), and the changed
// mark the save clears is put back, since it is not the command's.
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMituFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

inline QByteArray SavedEstimateBytes(int16_t slot, const QString &path)
{
    const int16_t saveFlg = MituSlots(slot).SaveFlg;
    QFile::remove(path);
    EXPECT_TRUE(SaveMituFile(path, slot));
    MituSlots(slot).SaveFlg = saveFlg;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}
