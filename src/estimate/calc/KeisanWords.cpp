/*
 * Loads, parses, saves and edits the word list of each calculation kind, kept in one file per kind
 * under StandPath. Each fixed-size record in the file is a little-endian 16-bit byte count
 * followed by that many Shift-JIS bytes. ParseKeisanWords decodes the records one at a time inside
 * an ErrorFlow, so a damaged record can be skipped, and it drops blank words. KeisanWordList holds
 * the words together with the edit text and the picked index; insert, update and remove change the
 * list, and SaveKeisan writes it.
 */
#include "estimate/calc/KeisanWords.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "platform/BinaryIO.h"
#include "platform/SjisCodec.h"
#include "platform/VbRuntime.h"

#include <QFileInfo>
#include <QtEndian>

namespace {

constexpr qsizetype RecordSize = RecordFile::RecordSize;

VbError damagedRecord()
{
    return VbError(VbErr::BadRecordLength, QStringLiteral("Tamaro"), QStringLiteral("damaged word-list record"));
}

// The word of the record at offset; a damaged record throws error 59.
QString recordAt(QByteArrayView bytes, qsizetype offset)
{
    // The last record may be shorter than RecordSize, so the count must fit both the word limit
    // and the bytes that follow the 2-byte count.
    const qsizetype available = std::min(RecordSize, bytes.size() - offset);
    const int16_t count = qFromLittleEndian<int16_t>(bytes.data() + offset);
    if (count < 0 || count > KeisanWordMaxBytes || count > available - 2)
        throw damagedRecord();
    return SjisCodec::decode(bytes.sliced(offset + 2, count));
}

bool isWholeCharacterEnd(const QString &text, qsizetype end)
{
    return end >= text.size() || !text.at(end).isLowSurrogate();
}

} // namespace

QString KeisanFilePath(int16_t kind)
{
    // Example: kind 3 gives StandPath + "keisan3.qvd".
    return StandPath + QStringLiteral("keisan") + QString::number(kind) + QStringLiteral(".qvd");
}

QStringList ParseKeisanWords(QByteArrayView bytes, ErrorFlow &flow)
{
    QStringList words;
    // A single trailing byte is ignored, and reading stops as soon as an error answer leaves the
    // procedure.
    for (qsizetype offset = 0; bytes.size() - offset >= 2 && flow.running(); offset += RecordSize) {
        // Each record is its own step, so a "next statement" answer skips only the damaged record.
        flow.step([&] {
            const QString word = recordAt(bytes, offset);
            if (!Trim(word).isEmpty())
                words << word;
        });
    }
    return words;
}

QByteArray KeisanWordsBytes(const QStringList &words)
{
    return RecordFile::writeRecords(words);
}

QStringList LoadKeisan(int16_t kind)
{
    const QString path = KeisanFilePath(kind);
    QByteArray bytes;
    ErrorFlow flow;
    flow.step([&] {
        // A missing file is created empty and yields no words.
        if (!QFileInfo::exists(path))
            writeWholeFile(path, QByteArray());
        else
            bytes = readWholeFile(path);
    });
    // If reading failed and the answer was to leave, the result is an empty list.
    return flow.running() ? ParseKeisanWords(bytes, flow) : QStringList();
}

void SaveKeisan(int16_t kind, const QStringList &words)
{
    const QString path = KeisanFilePath(kind);
    ErrorFlow flow;
    flow.step([&] { writeWholeFile(path, KeisanWordsBytes(words)); });
}

QString CutKeisanWord(const QString &text)
{
    if (SjisCodec::byteLength(text) <= KeisanWordMaxBytes)
        return text;
    // The text is cut at the longest prefix that stays within the byte limit and does not split a
    // surrogate pair; end stays 0 when even the first character is too long.
    qsizetype end = 0;
    for (qsizetype next = 1; next <= text.size(); ++next) {
        if (!isWholeCharacterEnd(text, next))
            continue;
        if (SjisCodec::byteLength(QStringView(text).left(next)) > KeisanWordMaxBytes)
            break;
        end = next;
    }
    return text.left(end);
}

KeisanWordList::KeisanWordList(QStringList words) : m_words(std::move(words))
{
    // A non-empty list starts with its first word picked and shown in the edit text.
    if (!m_words.isEmpty())
        pick(0);
}

void KeisanWordList::pick(int index)
{
    if (index < 0 || index >= m_words.size())
        return;
    m_text = m_words.at(index);
    m_picked = index;
}

int16_t KeisanWordList::CheckSameName(int skip) const
{
    for (int i = 0; i < m_words.size(); ++i)
        if (i != skip && m_words.at(i) == m_text)
            return -1;
    return 0;
}

KeisanWordList::Result KeisanWordList::insert()
{
    // Text equal to any word is refused before the blank test. After a successful insert the edit
    // text is cleared and nothing is picked.
    if (CheckSameName(-1) == -1)
        return Result::SameName;
    if (Trim(m_text).isEmpty())
        return Result::Nothing;
    m_words << m_text;
    m_text.clear();
    m_picked = -1;
    return Result::Done;
}

KeisanWordList::Result KeisanWordList::update()
{
    // With nothing picked, update works as insert.
    if (m_picked < 0)
        return insert();
    if (Trim(m_text).isEmpty())
        return Result::Nothing;
    // The picked word itself is skipped, so saving it unchanged is not counted as a duplicate.
    if (CheckSameName(m_picked) == -1)
        return Result::SameName;
    if (m_picked < m_words.size())
        m_words[m_picked] = m_text;
    return Result::Done;
}

KeisanWordList::Result KeisanWordList::remove()
{
    // With nothing picked, nothing is removed and the edit text is kept.
    if (m_picked < 0)
        return Result::NoneChosen;
    if (m_picked < m_words.size())
        m_words.removeAt(m_picked);
    m_text.clear();
    m_picked = -1;
    return Result::Done;
}
