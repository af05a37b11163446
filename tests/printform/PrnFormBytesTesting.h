#pragma once
// Bytes of a print-form file spelled out by hand from its layout, for the tests that compare
// what the program writes with what the layout says (little-endian, like the file).
#include "printform/mdlPrnForm.h"

#include <QByteArray>

#include <array>
#include <cstring>

inline QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(QByteArray(digits).replace(' ', ""));
}

inline QByteArray blanks(int count)
{
    return QByteArray(count, ' ');
}

inline QByteArray f32(float value)
{
    char bytes[4];
    std::memcpy(bytes, &value, 4);   // the build machines are little-endian like the file
    return QByteArray(bytes, 4);
}

// "ＭＳ 明朝" in 30 characters: five characters (nine bytes) and 25 blanks.
inline QByteArray defaultFont()
{
    return hex("826c8272 20 96be92a9") + blanks(25);
}

// Width (mm) and print position of every column of a new table.
struct ColumnDefault {
    float width;
    float sortNo;
};

inline std::array<ColumnDefault, PrnColCount> newTableColumns()
{
    std::array<ColumnDefault, PrnColCount> cols;
    cols.fill({30, 0});
    cols[1] = {10, 1};
    cols[2] = {45, 2};
    cols[3] = {45, 3};
    cols[4] = {20, 4};
    cols[5] = {15, 5};
    cols[7] = {30, 6};
    cols[10] = {40, 7};
    cols[14] = {30, 8};
    cols[16] = cols[17] = {10, 0};
    for (int c = 21; c <= 30; ++c)
        cols[static_cast<size_t>(c)] = {15, 0};
    return cols;
}
