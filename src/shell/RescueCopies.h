#pragma once

#include <QString>

namespace lc {
struct CategoryDocument;
}

namespace lc::shell {

// The rescue copies of categories whose file could not be written: writing one when a save
// fails (a second failure of the same category in this run replaces the copy it wrote before),
// and at the start offering back each copy that is newer than its category's file.
class RescueCopies final
{
public:
    // folder: where the copies go (rescueFolder(); tests give their own).
    explicit RescueCopies(QString folder);

    // Writes document, the category at position (named categoryName), as its rescue copy;
    // returns its path, empty when none could be written anywhere.
    QString keep(int position, const CategoryDocument &document, const QString &categoryName);
    // The copy written last in this run (empty: none).
    QString lastPath() const { return m_lastPath; }

    // At the start, before the first category is read: each copy newer than its category's file
    // in dataFolder is offered back with a question naming the category, when the copy was
    // written and where it lies. Yes puts it in place of the file (which is kept aside); No
    // leaves it where it is, says so, and it is not offered again. True when a file was replaced.
    bool offerBack(const QString &dataFolder);

private:
    QString m_folder;
    QString m_lastPath;
    int m_lastPosition = 0;
};

} // namespace lc::shell
