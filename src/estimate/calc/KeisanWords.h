#pragma once
// The registered words of the calculation-row dialog: one word-list file per calculation kind
// (StandPath & "keisan" & kind & ".qvd"), random access with 128-byte records, each a 16-bit
// little-endian byte count and the word in Shift-JIS, no header; and the editing of the list
// that the dialog's registration panel offers.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>

inline constexpr int KeisanWordMaxBytes = 126;   // 63 double-byte characters

// The word-list file of a calculation kind (1-5).
QString KeisanFilePath(int16_t kind);

class ErrorFlow;

// The words of a word-list file's bytes in file order. A record whose text is empty or blanks
// only is left out; the last record may end the file early, and a single byte after the last
// record is none. A damaged record (a byte count that does not fit its record, or a text that
// the end of the file cuts short) goes to the flow as error 59 (bad record length), so the user
// learns of it before a save can drop it: ignoring leaves it out and reads on, retrying reads
// it again, leaving gives the words read so far.
QStringList ParseKeisanWords(QByteArrayView bytes, ErrorFlow &flow);
// The file's bytes: one record per word, every record whole, the unused bytes zero.
QByteArray KeisanWordsBytes(const QStringList &words);

// The words of the kind's file; an absent file is created empty. Errors (a missing folder, a
// file that cannot be read, a damaged record) go to the error reporter and give the words read
// so far.
QStringList LoadKeisan(int16_t kind);
// Rewrites the kind's file from the words through a temporary file, so a failed write keeps
// the former file. Errors go to the error reporter.
void SaveKeisan(int16_t kind, const QStringList &words);

// The text cut to what one record holds (126 bytes of Shift-JIS), at a character boundary.
QString CutKeisanWord(const QString &text);

// The list of the registration panel: the words, the text being edited and the index of the
// entry last picked (the text box's tag, -1 when none is picked).
class KeisanWordList {
public:
    enum class Result { Done, Nothing, SameName, NoneChosen };

    explicit KeisanWordList(QStringList words = {});

    const QStringList &words() const { return m_words; }
    const QString &text() const { return m_text; }
    int picked() const { return m_picked; }
    // The text box's content as the user types it (cut to what a record holds).
    void setText(const QString &text) { m_text = CutKeisanWord(text); }

    // Clicking an entry: its text into the text box, its index into the tag.
    void pick(int index);
    // "追　加": appends the typed text; refused when another entry is equal to it.
    Result insert();
    // "変　更": replaces the picked entry (appends when none is picked).
    Result update();
    // "削　除": removes the picked entry.
    Result remove();
    // The panel's "ＯＫ": the text box is emptied, the picked index stays.
    void clearText() { m_text.clear(); }

    // -1 when an entry other than the one at index skip equals the text exactly, else 0.
    int16_t CheckSameName(int skip) const;

private:
    QStringList m_words;
    QString m_text;
    int m_picked = -1;
};

// The messages of the registration panel.
inline const QString KeisanSameNameMessage = QStringLiteral("同名がすでに登録されています");
inline const QString KeisanNoneChosenMessage = QStringLiteral("削除する名称を選択してください");
