#pragma once

// Category files with a chosen last-write time, for the tests of what a start finds left over
// from an earlier run (unfinished saves, rescue copies) and judges by its age.
#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

namespace lc::testing {

// A category of one page "Notes" whose title is title: the title tells copies apart.
inline CategoryDocument oneTitle(const QString &title)
{
    CategoryDocument document;
    CategoryPage page;
    page.caption = "Notes";
    page.title.text = title;
    page.design = ONE_FIELD;
    page.fields = {CategoryField{}};
    document.pages = {page};
    return document;
}

// The file of that category, named name.
inline QByteArray category(const QString &name, const QString &title)
{
    return serializeCategory(oneTitle(title), name);
}

// Writes bytes to path, last written at modified.
inline void put(const QString &path, const QByteArray &bytes, const QDateTime &modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace lc::testing
