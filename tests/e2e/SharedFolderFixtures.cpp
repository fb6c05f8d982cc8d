#include "SharedFolderFixtures.h"

#include "richtext/RichText.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/UserFile.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QTextDocument>
#include <QThread>

namespace lc::e2e {

QByteArray categoryWithText(const QString &caption, const QString &text)
{
    CategoryDocument doc;
    CategoryPage page;
    page.caption = caption;
    page.title.text = caption + QStringLiteral(" notes");
    page.design = ONE_FIELD;
    CategoryField field;
    field.contentEmpty = false;
    field.rtf = QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 ")
                + text.toLatin1() + "}\r\n";
    page.fields = {field};
    doc.pages = {page};
    return serializeCategory(doc, caption);
}

QByteArray userFileForCopies()
{
    TUser user;
    setUserDefaults(user);
    user.userFormPositionLeft = 0;
    user.userFormPositionTop = 0;
    user.userZoomWindowHorizontal = 10000;
    user.userZoomWindowVertical = 10000;
    user.userColumn1.columnLastSelectedCategory = 1;
    user.userColumn1.columnLastSelectedPage = 1;
    // Else a second copy only raises the first, and the window lacks the title the tests look for.
    user.userStartOneInstance = false;
    return serializeUser(user);
}

QByteArray sharedColumnFile()
{
    TColumn column;
    resetColumn(column);
    column.columnCategories[0].categoryName = QStringLiteral("Shared");
    column.columnCategories[1].categoryName = QStringLiteral("Other");
    return serializeColumn(column);
}

QString firstFieldText(const QByteArray &categoryBytes)
{
    const CategoryParseResult parsed = parseCategoryFileBytes(categoryBytes);
    if (parsed.document.pages.isEmpty() || parsed.document.pages.first().fields.isEmpty())
        return QStringLiteral("<no field>");
    QTextDocument document;
    richtext::readRtf(parsed.document.pages.first().fields.first().rtf, &document);
    return richtext::plainText(document).trimmed();
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs, int pollMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(pollMs);
    }
    return true;
}

const pagemodel::LayoutValues &screenLayout(int width, int height)
{
    static QHash<quint64, pagemodel::LayoutValues> layouts;
    const quint64 key = (quint64(quint32(width)) << 32) | quint32(height);
    auto it = layouts.find(key);
    if (it == layouts.end())
        it = layouts.insert(key, pagemodel::computeLayoutValues(height, width, height, height));
    return *it;
}

QPoint notebookCentre(int width, int height)
{
    return pagemodel::getControlBounds(screenLayout(width, height), u"ntbNotebook").center();
}

} // namespace lc::e2e
