// Conflict copies as they come from other machines: any file name to the recogniser, any content
// read as a category and searched. Never a crash or hang; a name taken for a copy names one of
// the program's files; a page hit names a page the content has.
//
// Input: the file name (UTF-8) up to the first line feed, then the copy's content. The search
// text is the name's last word.
#include "storage/CategoryReader.h"
#include "storage/ConflictCopies.h"
#include "storage/FileOperations.h"
#include "workspace/ConflictCopySearch.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lc;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QString name = QString::fromUtf8(lineEnd < 0 ? input : input.first(lineEnd));
    const QByteArrayView content = lineEnd < 0 ? QByteArrayView() : input.sliced(lineEnd + 1);

    if (const std::optional<ConflictCopy> copy = recogniseConflictCopy(name)) {
        const bool category = copy->categoryPosition >= 1 && copy->categoryPosition <= 20
                              && copy->originalName == categoryFileName(copy->categoryPosition);
        const bool other = copy->categoryPosition == 0
                           && (copy->originalName == u"Column1.xml" || copy->originalName == u"UserLite.xml");
        if (!category && !other)
            std::abort();
        if (copy->fileName != name || !copy->when.isValid())
            std::abort();
        if (!conflictCopyAnnouncement(*copy, QStringLiteral("/notes/"), name).contains(name))
            std::abort();
    }

    const QString text = name.section(u' ', -1).left(32);
    const QList<ConflictCopyPageHit> hits = conflictCopyPagesHolding(content, text);
    if (!hits.isEmpty()) {
        const qsizetype pages = parseCategoryFileBytes(content).document.pages.size();
        for (const ConflictCopyPageHit &hit : hits) {
            if (hit.page < 1 || hit.page > pages)
                std::abort();
        }
    }
    return 0;
}
