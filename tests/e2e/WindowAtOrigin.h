#pragma once

// The files a test of one window starts from: settings that show the window at the screen's top
// left at its designed size, so that the test knows where each control lies, and pages of one
// Arial text field as the program writes them.
#include "storage/CategoryDocument.h"
#include "storage/ColumnFile.h"
#include "storage/UserFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace lc::e2e {

// The defaults, with the window at 0,0 unzoomed, showing page of category.
inline TUser userAtOrigin(int category = 1, int page = 1)
{
    TUser u;
    setUserDefaults(u);
    u.userFormPositionLeft = 0;
    u.userFormPositionTop = 0;
    u.userZoomWindowHorizontal = 10000;
    u.userZoomWindowVertical = 10000;
    u.userColumn1.columnLastSelectedCategory = std::uint8_t(category);
    u.userColumn1.columnLastSelectedPage = std::uint8_t(page);
    return u;
}

// The column file with the first categories named names.
inline QByteArray columnNaming(const QStringList &names)
{
    TColumn column;
    resetColumn(column);
    for (qsizetype i = 0; i < names.size() && i < qsizetype(column.columnCategories.size()); ++i)
        column.columnCategories[std::size_t(i)].categoryName = names[i];
    return serializeColumn(column);
}

// A field holding text (Windows-1252) in Arial 10.
inline CategoryField arialTextField(const QString &text)
{
    CategoryField field;
    field.contentEmpty = false;
    field.rtf = QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 ")
                + text.toLatin1() + "}\r\n";
    return field;
}

// A page of one field holding text, titled "<caption> notes".
inline CategoryPage onePage(const QString &caption, const QString &text)
{
    CategoryPage page;
    page.caption = caption;
    page.title.text = caption + QStringLiteral(" notes");
    page.design = ONE_FIELD;
    page.fields = {arialTextField(text)};
    return page;
}

} // namespace lc::e2e
