#pragma once

// The categories of the scale benchmarks: full ones (50 pages of 9 formatted fields), the
// largest the files allow (50 FREEFORM pages of 64 fields with short texts), and one field of
// many paragraphs; their field RTF of the kind BENCH_RTF chooses (RtfFlavour.h).
#include "RtfFlavour.h"

#include "base/Seams.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"

#include <QByteArray>
#include <QString>

namespace lc::bench {

inline const char *rtfHead()
{
    return rtfFlavour() == RtfFlavour::RichEdit ? kRichEditHead : kOwnRtfHead;
}

// Formatted text of about `bytes` bytes: in short CR LF lines, as the editor writes them, or in
// paragraphs of one line each, as the rich-edit control does.
inline QByteArray noteRtf(int seed, int bytes)
{
    QByteArray rtf = rtfHead();
    static const char *words[] = {"shopping", "meeting", "Monday", "project", "review",   "garden",  "invoice",
                                  "holiday",  "call",    "doctor", "tickets", "birthday", "library", "budget"};
    int i = seed;
    if (rtfFlavour() == RtfFlavour::RichEdit) {
        while (rtf.size() < bytes) {
            QByteArray line;
            while (line.size() < 70) {
                line += richEditWord(i, words[(i * 7 + 3) % 14]);
                ++i;
            }
            rtf += line + "\\par\r\n";
        }
        return rtf + "}\r\n";
    }
    while (rtf.size() < bytes) {
        QByteArray line;
        while (line.size() < 70) {
            const char *word = words[(i * 7 + 3) % 14];
            if (i % 11 == 0)
                line += QByteArray("\\b ") + word + "\\b0  ";
            else if (i % 11 == 5)
                line += QByteArray("\\cf1\\i ") + word + "\\cf0\\i0  ";
            else
                line += QByteArray(word) + ' ';
            ++i;
        }
        rtf += line + ((i % 3) ? "\r\n" : "\\par\r\n");
    }
    return rtf + "\\par\r\n}\r\n";
}

// 50 pages of 9 formatted fields.
inline QByteArray fullCategory(int number, int fieldBytes)
{
    CategoryDocument doc;
    for (int p = 1; p <= kMaxPages; ++p) {
        CategoryPage page;
        page.caption = QStringLiteral("Page %1").arg(p);
        page.title.text = QStringLiteral("Category %1, page %2").arg(number).arg(p);
        page.design = NINE_FIELDS_THREE_COLUMNS;
        for (int f = 1; f <= 9; ++f) {
            CategoryField field;
            field.descriptionText = QStringLiteral("Field %1").arg(f);
            field.contentEmpty = false;
            field.rtf = noteRtf(number * 1000 + p * 10 + f, fieldBytes);
            page.fields.append(field);
        }
        doc.pages.append(page);
    }
    return serializeCategory(doc, QStringLiteral("Category %1").arg(number));
}

// The largest category the files allow: 50 FREEFORM pages of 64 fields (an 8 x 8 grid) with
// short texts.
inline QByteArray largestCategory(const QString &name)
{
    CategoryDocument doc;
    for (int p = 1; p <= kMaxPages; ++p) {
        CategoryPage page;
        page.caption = QStringLiteral("Page %1").arg(p);
        page.title.text = QStringLiteral("Largest, page %1").arg(p);
        page.design = FREEFORM;
        for (int f = 0; f < kMaxFields; ++f) {
            CategoryField field;
            field.descriptionText = QStringLiteral("Note %1").arg(f + 1);
            field.freeformRect = {(f % 8) * 1250, (f / 8) * 1250 + 400, 1200, 1100};
            field.contentEmpty = false;
            field.rtf = noteRtf(p * 100 + f, 200);
            page.fields.append(field);
        }
        doc.pages.append(page);
    }
    return serializeCategory(doc, name);
}

// One ONE_FIELD page whose field holds `paragraphs` short paragraphs.
inline QByteArray longFieldCategory(int paragraphs, const QString &name)
{
    CategoryDocument doc;
    CategoryPage page;
    page.caption = QStringLiteral("Long");
    page.design = ONE_FIELD;
    CategoryField field;
    field.contentEmpty = false;
    QByteArray rtf = rtfHead();
    const bool richEdit = rtfFlavour() == RtfFlavour::RichEdit;
    for (int i = 0; i < paragraphs; ++i)
        rtf += "Paragraph " + QByteArray::number(i)
               + (richEdit ? " of a long note with \\b some\\b0  words\\par\r\n"
                           : " of a long note with {\\b some} words\\par\r\n");
    field.rtf = rtf + "}\r\n";
    page.fields.append(field);
    doc.pages.append(page);
    return serializeCategory(doc, name);
}

// A data folder (dataFolder()) that starts on the largest category at position 1, the column
// naming the positions by their numbers. False when a file could not be written.
inline bool writeLargestCategoryFolder()
{
    TUser user;
    user.userColumn1.columnLastSelectedCategory = 1;
    TColumn column;
    for (int i = 0; i < 20; ++i)
        column.columnCategories[size_t(i)].categoryName = QString::number(i + 1);
    return saveUserFile(user, dataFolder() + kUserFileName, true) == 0
           && saveColumnFile(column, dataFolder() + kColumnFileName, true) == 0
           && fileops::writeFile(dataFolder() + categoryFileName(1), largestCategory(QStringLiteral("1")), true);
}

} // namespace lc::bench
