#pragma once
// Shared set-up of the estimate-document tests: default settings, a private temporary folder for
// the working databases, fresh slots, recorded message boxes, and small helpers that read the
// rows of a working database and build file bytes by hand.
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"

#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"
#include "platform/VbRuntime.h"

#include "TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QtEndian>
#include <gtest/gtest.h>

#include <map>
#include <unistd.h>
#include <vector>

// One row of a working database as the tests look at it.
struct RowView {
    int32_t cnt[4];
    QString pageCnt[4];
    int16_t kubun;
    int16_t keisanKbn;
    QString number;
    QString name;
    FieldValue rituKubun0;
    int64_t bookmark;
};

class DocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetJisyaDefault();
        SetKankyoDefault();
        WinTempPath = testTempDir(QStringLiteral("documents-work"));
        InitMituSlots();
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.append(call);
            return answer;
        });
    }
    void TearDown() override
    {
        for (int i = 1; i <= MituSlots.count(); ++i)
            if (MituSlots(i).FreeFlg == 0)
                FreeMituSlot(int16_t(i), false);
        setMsgBoxHook({});
    }

    // A slot of an untitled estimate with an empty, open working database (no rows).
    int16_t emptyEstimate()
    {
        QString name;
        const int16_t slot = NewMituSlot(QString(), name);
        EXPECT_TRUE(MakeMituDb(slot, MituSlots(slot).MituDbPath, false));
        EXPECT_TRUE(SetMituDb(slot));
        return slot;
    }

    // Rows of a sheet in position order (Cnt<s> > 0).
    static std::vector<RowView> sheetRows(int16_t slot, int16_t sheet)
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(sheet));
        return rowsOf(rs);
    }
    // Every row of the table in stored order.
    static std::vector<RowView> allRows(int16_t slot)
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
        return rowsOf(rs);
    }
    static std::vector<RowView> rowsOf(Recordset &rs)
    {
        std::vector<RowView> rows;
        if (rs.RecordCount() == 0)
            return rows;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            RowView v{};
            for (int s = 0; s < 4; ++s) {
                v.cnt[s] = RowLong(rs, MituFld::Cnt0 + s);
                v.pageCnt[s] = RowText(rs, MituFld::PageCnt0 + s);
            }
            v.kubun = RowInt(rs, MituFld::Kubun);
            v.keisanKbn = RowInt(rs, MituFld::KeisanKbn);
            v.number = RowText(rs, MituFld::Number);
            v.name = RowText(rs, MituFld::Name);
            v.rituKubun0 = rs.field(MituFld::RituKubun0);
            v.bookmark = rs.Bookmark();
            rows.push_back(v);
        }
        return rows;
    }
    // Positions of the sheet's page-carry rows.
    static std::vector<int32_t> carryPositions(int16_t slot, int16_t sheet)
    {
        std::vector<int32_t> carries;
        for (const RowView &r : sheetRows(slot, sheet))
            if (r.keisanKbn == KeisanKbnCode::Carry)
                carries.push_back(r.cnt[sheet]);
        return carries;
    }

    QList<MsgBoxCall> boxes;
    int answer = Vb::Abort;
};

// Little-endian bytes written field by field, for hand-built files.
class ByteBuilder {
public:
    ByteBuilder &i16(int v)
    {
        char b[2];
        qToLittleEndian<int16_t>(int16_t(v), b);
        m_bytes.append(b, 2);
        return *this;
    }
    ByteBuilder &i32(int32_t v)
    {
        char b[4];
        qToLittleEndian<int32_t>(v, b);
        m_bytes.append(b, 4);
        return *this;
    }
    // A Currency amount in whole ten-thousandths.
    ByteBuilder &cur(int64_t tenThousandths)
    {
        char b[8];
        qToLittleEndian<int64_t>(tenThousandths, b);
        m_bytes.append(b, 8);
        return *this;
    }
    // A fixed-width text: the CP932 bytes of the text (of `chars` characters or fewer), then a
    // blank for every missing character.
    ByteBuilder &text(const QString &value, int chars)
    {
        m_bytes.append(SjisCodec::encode(value));
        m_bytes.append(QByteArray(chars - value.size(), ' '));
        return *this;
    }
    // Raw bytes of a text of `chars` characters whose own bytes are given.
    ByteBuilder &textBytes(const QByteArray &bytes, int charsInBytes, int chars)
    {
        m_bytes.append(bytes);
        m_bytes.append(QByteArray(chars - charsInBytes, ' '));
        return *this;
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The identification texts' CP932 bytes, written out byte for byte (17 characters each).
inline QByteArray estimateMarkBytes()
{
    return QByteArray::fromHex("8ca990cf8d48965b82a982c882df82dc82e9208ca990cf8f91cca7b2d9");
}
inline QByteArray handOverMarkBytes()
{
    return QByteArray::fromHex("8ca990cf8d48965b82a982c882df82dc82e9208ef3936e82b5cca7b2d9");
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
