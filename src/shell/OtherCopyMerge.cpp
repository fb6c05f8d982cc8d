#include "OtherCopyMerge.h"

#include "CategorySession.h"
#include "MainWindow.h"

#include "base/MachineIdentity.h"
#include "base/Messages.h"
#include "base/Trace.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/LayoutValues.h"
#include "richtext/RichText.h"
#include "storage/BaseVersions.h"
#include "storage/CategoryFile.h"
#include "storage/CategoryMerge.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/ConflictCopies.h"
#include "storage/FileOperations.h"
#include "storage/GuardedSave.h"
#include "storage/StorageSession.h"
#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/UnbuiltPage.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

namespace lc::shell {

OtherCopyMerge::OtherCopyMerge(CategorySession &session)
    : m_session(session)
{}

namespace {

// Where the focus was, by tab position rather than notebook page: a reload numbers the pages in
// tab order again.
struct FocusPlace {
    int tab = -1;
    QString kind; // "Title", "de" or "rich"
    int field = 0;
    int caret = -1;
};

FocusPlace focusPlaceIn(const workspace::Notebook &notebook, const TabMapping &tabs)
{
    FocusPlace place;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !notebook.isAncestorOf(focus))
        return place;
    static const QRegularExpression names(QStringLiteral("^page(\\d+)(Title|de|rich)(\\d*)$"));
    const QRegularExpressionMatch match = names.match(focus->objectName());
    if (!match.hasMatch())
        return place;
    place.tab = tabs.notebookToTab(match.captured(1).toInt() - 1);
    place.kind = match.captured(2);
    place.field = match.captured(3).toInt();
    if (auto *text = qobject_cast<workspace::TextFieldElement *>(focus))
        place.caret = text->textCursor().position();
    else if (auto *line = qobject_cast<workspace::LineElement *>(focus))
        place.caret = line->cursorPosition();
    return place;
}

// The one text field in which mine differs from base (tab and field index), when nothing else
// differs: the edit that asked for the lock.
struct FieldAt {
    int tab = 0;
    int field = 0;
};

std::optional<FieldAt> onlyChangedField(const CategoryDocument &base, const CategoryDocument &mine)
{
    if (base.pages.size() != mine.pages.size() || base.markedEmpty != mine.markedEmpty)
        return std::nullopt;
    std::optional<FieldAt> found;
    for (qsizetype t = 0; t < base.pages.size(); ++t) {
        if (base.pages[t] == mine.pages[t])
            continue;
        CategoryPage a = base.pages[t];
        CategoryPage b = mine.pages[t];
        if (a.fields.size() != b.fields.size())
            return std::nullopt;
        for (qsizetype f = 0; f < a.fields.size(); ++f) {
            if (a.fields[f] == b.fields[f])
                continue;
            CategoryField fa = a.fields[f];
            fa.rtf = b.fields[f].rtf;
            fa.contentEmpty = b.fields[f].contentEmpty;
            if (!(fa == b.fields[f]) || found)
                return std::nullopt;
            found = FieldAt{int(t), int(f)};
        }
        a.fields.clear();
        b.fields.clear();
        if (!(a == b))
            return std::nullopt;
    }
    return found;
}

QString fieldText(const CategoryField &field)
{
    if (field.contentEmpty || field.rtf.isEmpty())
        return {};
    QTextDocument document;
    richtext::readRtf(field.rtf, &document);
    return document.toRawText();
}

// An edit of a text as the part between a common start and a common end.
struct TextEdit {
    QString before; // the text the edit was made in
    int prefix = 0;
    int suffix = 0;
    QString removed;
    QString inserted;
};

TextEdit textEdit(const QString &before, const QString &after)
{
    TextEdit edit;
    edit.before = before;
    const int most = int(qMin(before.size(), after.size()));
    while (edit.prefix < most && before[edit.prefix] == after[edit.prefix])
        ++edit.prefix;
    while (edit.suffix < most - edit.prefix
           && before[before.size() - 1 - edit.suffix] == after[after.size() - 1 - edit.suffix])
        ++edit.suffix;
    edit.removed = before.mid(edit.prefix, before.size() - edit.prefix - edit.suffix);
    edit.inserted = after.mid(edit.prefix, after.size() - edit.prefix - edit.suffix);
    return edit;
}

// Where the same edit goes in another version of the text, when the text around it is still
// there: typed at the end goes to the end (the start still the same), typed at the start goes to
// the start (the end still the same), else before the same end or after the same start. Nothing
// when the place cannot be told or the removed part is not there.
std::optional<int> placeOfEdit(const TextEdit &edit, const QString &other)
{
    const QString end = edit.before.right(edit.suffix);
    const QString start = edit.before.left(edit.prefix);
    std::optional<int> at;
    if (edit.suffix == 0) {
        if (other.startsWith(start))
            at = int(other.size() - edit.removed.size());
    } else if (edit.prefix == 0) {
        if (other.endsWith(end))
            at = 0;
    } else if (other.endsWith(end)) {
        at = int(other.size() - edit.suffix - edit.removed.size());
    } else if (other.startsWith(start)) {
        at = edit.prefix;
    }
    if (!at || *at < 0 || other.mid(*at, edit.removed.size()) != edit.removed)
        return std::nullopt;
    return at;
}

} // namespace

CategoryDocument OtherCopyMerge::asCollected(const CategoryDocument &document) const
{
    // As the window would give it back once shown: what a design hides, the caption in an empty
    // title. Versions compared with the window's must be alike where nobody changed anything.
    CategoryDocument shown = document;
    const pagemodel::LayoutValues &values = m_session.m_window.designer().layoutValues();
    for (CategoryPage &page : shown.pages) {
        if (std::optional<CategoryPage> built = workspace::pageAsBuilt(page, page.caption, values, true)) {
            page = std::move(*built);
        } else {
            // Content written by another program: the frame as shown, the content as stored.
            CategoryPage bare = page;
            for (CategoryField &field : bare.fields) {
                field.rtf.clear();
                field.contentEmpty = true;
            }
            if (std::optional<CategoryPage> frame = workspace::pageAsBuilt(bare, page.caption, values, true)) {
                for (qsizetype f = 0; f < frame->fields.size() && f < page.fields.size(); ++f) {
                    frame->fields[f].rtf = page.fields[f].rtf;
                    frame->fields[f].contentEmpty = page.fields[f].contentEmpty;
                }
                page = std::move(*frame);
            }
        }
    }
    return shown;
}

bool OtherCopyMerge::replayEditOnFileVersion(const CategoryDocument *base, const CategoryDocument &mine,
                                             const CategoryDocument &theirs)
{
    // Only the edits that asked for the lock: with older edits held, the merge decides.
    if (!base || m_session.m_categoryChanged)
        return false;
    const std::optional<FieldAt> at = onlyChangedField(*base, mine);
    if (!at || at->tab >= theirs.pages.size() || at->field >= theirs.pages[at->tab].fields.size()
        || !theirs.pages[at->tab].fields[at->field].inUse)
        return false;
    const TextEdit edit =
        textEdit(fieldText(base->pages[at->tab].fields[at->field]), fieldText(mine.pages[at->tab].fields[at->field]));
    const std::optional<int> place = placeOfEdit(edit, fieldText(theirs.pages[at->tab].fields[at->field]));
    if (!place)
        return false;
    showMergedDocument(theirs);
    TabMapping &tabs = m_session.m_window.tabs();
    workspace::TextFieldElement *field =
        m_session.m_window.notebook().textField(pagemodel::textFieldName(tabs.tabToPage(at->tab) + 1, at->field + 1));
    if (!field)
        return false;
    m_session.changeWithoutEdit([&] {
        QTextCursor cursor(field->document());
        cursor.setPosition(*place);
        cursor.setPosition(*place + int(edit.removed.size()), QTextCursor::KeepAnchor);
        cursor.insertText(edit.inserted);
        if (field->hasFocus() || !QApplication::focusWidget())
            field->setTextCursor(cursor);
    });
    return true;
}

void OtherCopyMerge::showMergedDocument(const CategoryDocument &document)
{
    workspace::Notebook &notebook = m_session.m_window.notebook();
    TabMapping &tabs = m_session.m_window.tabs();
    const int tab = tabs.tabIndex();
    const FocusPlace place = focusPlaceIn(notebook, tabs);
    {
        const QScopedValueRollback<bool> loading(m_session.m_loadingCategory, true);
        m_session.m_view.ClearWholeCategory();
        m_session.m_view.showDocument(document);
        m_session.finishCategoryLoad();
        if (tabs.selectTab(qMin(tab, tabs.numberOfPages() - 1)))
            m_session.m_window.showTabState();
    }
    if (place.tab < 0 || place.tab >= tabs.numberOfPages())
        return;
    const int page = tabs.tabToPage(place.tab) + 1;
    QWidget *target = nullptr;
    if (place.kind == u"Title")
        target = notebook.lineElement(pagemodel::titleLineName(page));
    else if (place.kind == u"de")
        target = notebook.lineElement(pagemodel::descriptionLineName(page, place.field));
    else
        target = notebook.textField(pagemodel::textFieldName(page, place.field));
    if (!target || !target->isVisibleTo(&m_session.m_window))
        return;
    target->setFocus();
    if (auto *text = qobject_cast<workspace::TextFieldElement *>(target)) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(qBound(0, place.caret, text->document()->characterCount() - 1));
        text->setTextCursor(cursor);
    } else if (auto *line = qobject_cast<workspace::LineElement *>(target)) {
        line->setCursorPosition(qBound(0, place.caret, int(line->text().size())));
    }
}

void OtherCopyMerge::keepWindowVersionOfMovedCategory(const QString &conflictCopy, const QString &theirName)
{
    GuardedCategorySave found;
    found.found = FoundOnDisk::OtherCategory;
    found.conflictCopy = conflictCopy;
    found.theirCategoryName = theirName;
    found.theirMachine = m_session.m_storage.whoLastWrote
                             ? m_session.m_storage.whoLastWrote(m_session.getCategoryFileAndPath())
                             : QString();
    // The column may already name the category moved in: the window's came from its base.
    const QString shownName = knownCategoryName(m_session.m_bases->base(categoryFileName(m_session.m_currentCategory)),
                                                m_session.getCategoryName());
    if (conflictCopy.isEmpty()) {
        // Not kept anywhere else: the window keeps it, and the next save tries again.
        messages::information(otherCategoryMessage(found, shownName, m_session.m_currentCategory));
        return;
    }
    // This copy's lock belongs to a file that is no longer there; the one there now is not ours.
    m_session.m_categoryChanged = false;
    m_session.hideSaveButton();
    if (m_session.m_reloadColumn && !m_session.m_column.columnChanged)
        m_session.m_reloadColumn();
    m_session.ReloadAndRestoreCategory();
    messages::information(otherCategoryMessage(found, shownName, m_session.m_currentCategory));
}

bool OtherCopyMerge::mergeChangedFileIntoWindow()
{
    trace::Scope scope(u"mergeChangedFileIntoWindow");
    const QString path = m_session.getCategoryFileAndPath();
    if (m_session.saveInFlight()) {
        m_session.finishSaveInFlight();
        if (unchangedSince(path, m_session.m_categoryVersion))
            return true; // it was this copy's own save
    }
    const QString name = categoryFileName(m_session.m_currentCategory);
    QByteArray theirBytes;
    DiskVersion theirVersion;
    if (!readFileVersion(path, &theirBytes, &theirVersion))
        return false; // unreadable now: the edit waits, nothing is lost from the window
    const CategoryDocument mine = m_session.m_view.collectDocument(true);
    if (!theirVersion.exists) {
        // Gone elsewhere: the window's category is written anew by the next save.
        m_session.m_categoryVersion = theirVersion;
        m_session.m_categoryTimestamp = -1;
        return true;
    }
    CategoryParseResult theirs = parseCategoryFileBytes(theirBytes);
    theirs.document = asCollected(theirs.document);
    const std::optional<QByteArray> baseBytes = m_session.m_bases->base(name);
    std::optional<CategoryDocument> base;
    if (baseBytes) {
        const CategoryParseResult parsedBase = parseCategoryFileBytes(*baseBytes);
        if (parsedBase.state == RESULT_LOADSAVEOKAY)
            base = asCollected(parsedBase.document);
    }
    GuardedCategorySave report;
    report.found = FoundOnDisk::Changed;
    report.theirMachine = m_session.m_storage.whoLastWrote ? m_session.m_storage.whoLastWrote(path) : QString();
    report.theirTime = fileops::lastModified(path).value_or(QDateTime()).toLocalTime();
    CategoryDocument merged = mine;
    bool keepTheirs = false;
    if (theirs.state != RESULT_LOADSAVEOKAY) {
        keepTheirs = true; // not readable as a category: the window's version stays whole
    } else {
        if (!holdsSameCategory(base, mine, theirs.document, categoryNameInFile(theirBytes).value_or(QString()),
                               knownCategoryName(baseBytes, m_session.getCategoryName()))) {
            const QString copy = writeConflictCopy(
                path, serializeCategory(mine, knownCategoryName(baseBytes, m_session.getCategoryName())),
                QDateTime::currentDateTime(), machine::machineName());
            keepWindowVersionOfMovedCategory(copy, categoryNameInFile(theirBytes).value_or(QString()));
            return false;
        }
        // The usual case on one shared folder: the window held nothing unsaved, the keystroke
        // that asks for the lock meets a version another copy saved. It goes into that version
        // where it was typed.
        if (replayEditOnFileVersion(base ? &*base : nullptr, mine, theirs.document)) {
            m_session.m_categoryTimestamp = getFileTimestamp(path);
            m_session.rememberCategoryFile(path, theirBytes, theirVersion, true);
            return true;
        }
        const CategoryMergeResult merge = mergeCategories(base.value_or(CategoryDocument{}), mine, theirs.document);
        merged = merge.merged;
        keepTheirs = merge.hasConflicts();
        for (int tab : merge.conflictPagesTheirs) {
            if (tab >= 1 && tab <= theirs.document.pages.size())
                report.conflictPages << theirs.document.pages[tab - 1].caption;
        }
    }
    if (keepTheirs) {
        report.conflictCopy =
            writeConflictCopy(path, theirBytes, report.theirTime, machineForMessage(report.theirMachine));
        if (report.conflictCopy.isEmpty())
            return false; // the other version would be in no file of its own: nothing changes yet
    }
    // The file's version is now the base: the window holds it merged with this copy's edits.
    m_session.m_categoryTimestamp = getFileTimestamp(path);
    m_session.rememberCategoryFile(path, theirBytes, theirVersion, true);
    if (!(merged == mine))
        showMergedDocument(merged);
    if (keepTheirs)
        messages::information(
            categoryConflictMessage(report, m_session.getCategoryName(), m_session.m_currentCategory));
    return true;
}

bool OtherCopyMerge::mergeConflictCopy(const ConflictCopy &copy, const QString &copyPath)
{
    m_session.finishSaveInFlight();
    // This program's own copies hold what could not be merged; only a sync engine's are tried.
    if (copy.categoryPosition < 1 || copy.categoryPosition > 20 || copy.maker == ConflictMaker::ThisProgram)
        return false;
    const int position = copy.categoryPosition;
    // Unsaved edits are merged by their own save; the copy is told about meanwhile.
    if (position == m_session.m_currentCategory
        && (m_session.m_categoryChanged || m_session.m_lockPending || m_session.m_loadingCategory))
        return false;
    const QString name = categoryFileName(position);
    const QString path = dataFolder() + name;
    if (fileops::isReadOnly(path))
        return false; // another copy is editing it
    QList<QByteArray> candidates;
    for (const std::optional<QByteArray> &known : {m_session.m_bases->base(name), m_session.m_bases->earlier(name)}) {
        if (known)
            candidates << *known;
    }
    QByteArray fileBytes;
    DiskVersion fileVersion;
    if (candidates.isEmpty() || !readFileVersion(path, &fileBytes, &fileVersion) || !fileVersion.exists)
        return false;
    const std::optional<QByteArray> copyBytes = fileops::readAll(copyPath);
    if (!copyBytes)
        return false;
    const std::optional<CategoryDocument> merged =
        mergeConflictCopyOnto(fileBytes, *copyBytes, candidates, m_session.m_storage.asCollected);
    if (!merged)
        return false;
    trace::Scope scope(u"mergeConflictCopy");
    const QString categoryName = m_session.m_column.column.columnCategories[std::size_t(position - 1)].categoryName;
    const std::optional<QByteArray> fileBase = fileBytes;
    const GuardedCategorySave saved =
        saveCategoryGuarded(path, *merged, categoryName, fileBase, fileVersion, m_session.m_storage);
    if (saved.outcome != SaveOutcome::Saved)
        return false;
    m_session.m_bases->remember(name, saved.written, saved.version);
    if (position == m_session.m_currentCategory)
        m_session.reloadKeepingPlace();
    messages::information(conflictCopyMergedMessage(copyPath, categoryName, position));
    // Changed once more while merging: what collided then is in a copy of its own.
    if (!saved.conflictCopy.isEmpty())
        messages::information(categoryConflictMessage(saved, categoryName, position));
    return true;
}

bool OtherCopyMerge::keepOtherVersionBeforeReplace()
{
    m_session.finishSaveInFlight();
    const QString path = m_session.getCategoryFileAndPath();
    DiskVersion seen = m_session.m_categoryVersion;
    if (!seen.known || unchangedSince(path, seen))
        return true;
    QByteArray theirBytes;
    DiskVersion theirVersion;
    if (!readFileVersion(path, &theirBytes, &theirVersion))
        return false;
    if (!theirVersion.exists)
        return true; // nothing there to keep
    const QString machine =
        machineForMessage(m_session.m_storage.whoLastWrote ? m_session.m_storage.whoLastWrote(path) : QString());
    const QDateTime when = fileops::lastModified(path).value_or(QDateTime::currentDateTime()).toLocalTime();
    const QString copy = writeConflictCopy(path, theirBytes, when, machine);
    if (copy.isEmpty()) {
        messages::error(u"The category "
                        " + m_session.getCategoryName() + u"
                        " was changed on "
                        + machine
                        + u" since it was read here, and that version could not be kept in a file of its own in "
                        + dataFolder() + u". The category was not replaced; nothing was written.");
        return false;
    }
    messages::information(u"The category "
                          " + m_session.getCategoryName() + u"
                          " (position "
                          + QString::number(m_session.m_currentCategory) + u") was changed on " + machine
                          + u" since it was read here. It is replaced by the pasted category as you asked; the "
                          + u"version from " + machine + u" is kept whole in this file:\r\n" + copy);
    return true;
}

} // namespace lc::shell
