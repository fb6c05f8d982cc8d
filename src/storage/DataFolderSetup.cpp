#include "DataFolderSetup.h"

#include "CategoryFile.h"
#include "CategoryEmptiness.h"
#include "CategoryWriter.h"
#include "FileOperations.h"
#include "FileOps.h"
#include "MachineSettings.h"
#include "base/Messages.h"
#include "TaggedLine.h"
#include "base/Trace.h"
#include "base/WebAddresses.h"

namespace lc {

namespace {

QString folderPart(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.left(slash + 1);
}

QString namePart(const QString &path)
{
    return path.mid(folderPart(path).size());
}

} // namespace

bool writeFileIfMissing(const QString &path, const QByteArray &bytes, const QString &tempPrefix,
                        const QDateTime &lastWrite)
{
    if (fileops::exists(path))
        return false;
    const QString temp = writeTempFileNextTo(path, tempPrefix, bytes);
    if (temp.isEmpty())
        return false;
    if (lastWrite.isValid())
        fileops::setLastModified(temp, lastWrite);
    // rename, not replace: a file that another copy created meanwhile stays as it is.
    if (!fileops::rename(temp, path)) {
        fileops::remove(temp);
        return false;
    }
    return true;
}

QString waitForNotesQuestion(const QString &engine, const QString &folder, bool canWait)
{
    return u"This folder is kept in step with other computers by " + engine + u":\r\n" + folder
           + u"\r\n\r\nThere are no notes in it yet. If your notes are on another computer, wait until they have "
             u"arrived here: a new, empty notebook made now could get in their way.\r\n\r\nDo you want to wait for "
             u"your notes?\r\n\r\n"
           + (canWait ? QStringLiteral("Yes: wait. Nothing is created in the folder until your notes are here.")
                      : QStringLiteral("Yes: Leafcupboard Lite closes now without creating anything. Start it again "
                                       "once your notes have arrived."))
           + u"\r\nNo: start with a new, empty notebook in this folder.";
}

QString notesNotArrivedMessage(const QString &folder)
{
    return u"Nothing has been created in the folder:\r\n" + folder
           + u"\r\n\r\nStart Leafcupboard Lite again once your notes have arrived from the other computer.";
}

QString rightsTipsQuestion()
{
    return QStringLiteral("Leafcupboard needs full Windows User Rights in it's own folder to work properly!\r\n\r\n"
                          "Do you need some tips how to possibly solve this problem?");
}

QStringList rightsTips(const QString &folder)
{
    return {
        QStringLiteral("You can un-install Leafcupboard. Then install Leafcupboard in a folder where you have full "
                       "access. For example in your documents folder. Or a simple folder like C:\\Leafcupboard. Or a "
                       "folder on your desktop you created."),
        u"Alternatively, you can give yourself enough User-Rights in the folder:\r\n" + folder,
        QStringLiteral("You can do this by right clicking on the folder, select Properties, select Security, and Edit "
                       "the User Right of your logged in Username. Allow yourself Full control in this folder."),
        u"Also you can download the Zip file version of Leafcupboard from " + addresses::homePage()
            + u" and then unzip the file to a location you want.",
        u"If you still have problems, please visit our forum: " + addresses::forum()
            + u" or write us an Email at:\r\n" + messages::kSupportEmail.toString() + u"    Thank you!",
    };
}

QString damagedFileMessage(const QString &path)
{
    return u"Load Error! File damaged:\r\n" + path
           + u"\r\n\r\nMaybe there is a file system problem. You can try to reload the file, get a backup or inspect "
             u"the file with a text editor to recover some of the data.";
}

QString repairQuestion(const QString &fileName)
{
    return u"Do you want to repair the file \"" + fileName
           + u"\" automatically? The file will be recreated with standard values. The old file will be "
             u"renamed.\r\n\r\nRepair now?";
}

QString openDamagedFolderQuestion()
{
    return QStringLiteral("Do you want to open the folder with the damaged file in the file explorer?");
}

QString renamedAsideMessage(const QString &newPath)
{
    return u"The old file has been renamed to:\r\n" + namePart(newPath) + u"\r\nin this folder:\r\n"
           + folderPart(newPath) + u"\r\n\r\nYou can delete the file if the repair was successfully.";
}

QString fillTemplate(const QString &pattern, const QString &first, const QString &second)
{
    QString out = pattern;
    qsizetype at = out.indexOf(u"%s");
    if (at < 0)
        return out;
    out.replace(at, 2, first);
    at = out.indexOf(u"%s", at + first.size());
    if (at >= 0)
        out.replace(at, 2, second);
    return out;
}

QString categoryRepairTemplate()
{
    return QStringLiteral("File \"%s\" containts a category in which some of your notes could have been saved!\r\n\r\n"
                          "This error has been found:\r\n%s");
}

QString columnRepairTemplate()
{
    return QStringLiteral("File \"%s\" containts the names and colors of the category buttons (the buttons on the "
                          "right side), but does not contain notes or data.\r\n\r\nThis error has been found:\r\n%s");
}

QString userRepairTemplate()
{
    return QStringLiteral("File \"%s\" containts many settings, e.g. for the layout, fonts, controls, but does not "
                          "contain notes or data.\r\n\r\nThis error has been found:\r\n%s");
}

bool askToRepairFile(const QString &path, const QString &fileName, const QString &kind, TInternalLoadSaveState state,
                     const QString &messageTemplate, StorageSession &session)
{
    trace::Scope scope(u"askToRepairFile");
    messages::error(damagedFileMessage(path));
    messages::information(fillTemplate(messageTemplate, fileName, loadStateReasonText(state)));

    if (!messages::confirmation(repairQuestion(fileName))) {
        if (messages::confirmation(openDamagedFolderQuestion()))
            openFolderInExplorer(path, true);
        session.callEmergencyExit(false);
        return false;
    }

    // Next to the damaged file, so the rename never has to cross devices.
    const QString newName = getUniqueTempFileName(folderPart(path), kind);
    if (newName == u"ERROR") {
        // Going on would let the fresh file replace the damaged one: end instead.
        messages::error(QStringLiteral("Rename Problem!"));
        session.callEmergencyExit(false);
        return false;
    }
    if (!fileops::rename(path, newName)) {
        session.callEmergencyExit(false);
        return false;
    }
    messages::information(renamedAsideMessage(newName));
    return true;
}

void installRepairQuestion(StorageSession &session)
{
    session.askToRepairFile = [&session](const QString &path, const QString &fileName, const QString &kind,
                                         TInternalLoadSaveState state, const QString &messageTemplate) {
        return askToRepairFile(path, fileName, kind, state, messageTemplate, session);
    };
}

// --- Tutorial ----------------------------------------------------------------------------

QString tutorialTabCaption()
{
    return QStringLiteral("Page 1");
}

QString tutorialTitle()
{
    return QStringLiteral("Welcome to Leafcupboard Lite!");
}

QString tutorialDescription()
{
    return QStringLiteral("Welcome");
}

QString tutorialText()
{
    return QStringLiteral("Thank you for using Leafcupboard Lite!\r\nJust enter your notes in one of the notes "
                          "fields.\r\nTo organize the notes, you can use categories (on the right side) and pages (tab "
                          "buttons below).\r\n\r\nLeafcupboard Lite saves automatically.\r\n\r\nTo change the size of "
                          "the notes fields, just press the key F5.\r\n\r\nHave fun!");
}

TutorialTexts copyBasicTutorialSentences(const CategoryPage &page, const FieldContentEmpty &isEmpty)
{
    TutorialTexts texts;
    const QString caption = trimmedLow(page.caption);
    if (caption.isEmpty() || caption == u"-")
        texts.tabCaption = tutorialTabCaption();
    if (trimmedLow(page.title.text).isEmpty())
        texts.title = tutorialTitle();
    const CategoryField *field = page.fields.isEmpty() ? nullptr : &page.fields.first();
    if (!field || trimmedLow(field->descriptionText).isEmpty())
        texts.description = tutorialDescription();
    if (!field || checkIfTextFieldIsEmpty(*field, isEmpty))
        texts.text = tutorialText();
    return texts;
}

void applyTutorialTexts(CategoryPage &page, const TutorialTexts &texts,
                        const std::function<QByteArray(const QString &)> &textToRtf)
{
    if (!texts.tabCaption.isEmpty())
        page.caption = texts.tabCaption;
    if (!texts.title.isEmpty())
        page.title.text = texts.title;
    if (page.fields.isEmpty() && (!texts.description.isEmpty() || !texts.text.isEmpty()))
        page.fields.append(CategoryField{});
    if (!texts.description.isEmpty())
        page.fields.first().descriptionText = texts.description;
    if (!texts.text.isEmpty()) {
        CategoryField &field = page.fields.first();
        field.contentEmpty = false;
        if (textToRtf)
            field.rtf = textToRtf(texts.text);
    }
}

// --- DataFolderSetup ---------------------------------------------------------------------

DataFolderSetup::DataFolderSetup(const QString &folder, StorageSession &session, UserSettings &settings,
                                 DataFolderHooks hooks)
    : m_folder(folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/')
    , m_session(session)
    , m_settings(settings)
    , m_hooks(std::move(hooks))
{}

int DataFolderSetup::userFileRetryWait() const
{
    // The wait gives another copy time to finish writing the file; a first start in a folder
    // without any of the program's files has no other copy to wait for.
    return folderHoldsProgramFiles(m_folder) ? 1000 : 0;
}

void DataFolderSetup::loadUserDataCreateParams()
{
    trace::Scope scope(u"loadUserDataCreateParams");
    m_settings.user = loadUserSettings(m_settings, userFilePath(), userFileRetryWait());
    if (m_settings.user.userInternalLoadSaveState != RESULT_LOADSAVEOKAY) {
        m_userDataReadFailed = true;
        const TInternalLoadSaveState state = m_settings.user.userInternalLoadSaveState;
        setUserDefaults(m_settings.user);
        m_settings.user.userInternalLoadSaveState = state;
    }
}

bool DataFolderSetup::loadUserData()
{
    trace::Scope scope(u"loadUserData");
    const QString path = userFilePath();
    m_settings.user = loadUserSettings(m_settings, path, userFileRetryWait());
    const TInternalLoadSaveState state = m_settings.user.userInternalLoadSaveState;
    switch (state) {
    case RESULT_LOADSAVEOKAY:
        m_settings.userDataChanged = false;
        return true;
    case RESULT_ERRORLOCKED:
        messages::error(loadLockedMessage(path));
        m_session.callEmergencyExit(false);
        return false;
    case RESULT_ERRORNOTEXISTS: {
        const bool ok = initializeNewDataFolder();
        m_settings.userDataChanged = false;
        return ok;
    }
    case RESULT_ERRORINDEX:
    case RESULT_ERRORPARSE:
    case RESULT_ERROREMPTY:
        if (!askToRepairFile(path, kUserFileName.toString(), QStringLiteral("User"), state, userRepairTemplate(),
                             m_session))
            return false;
        applyUserDataAndSave();
        m_settings.userDataChanged = false;
        return true;
    }
    return true;
}

bool DataFolderSetup::initializeNewDataFolder()
{
    trace::Scope scope(u"initializeNewDataFolder");
    bool loaded = false;
    if (!newNotebookInSyncedFolder(loaded))
        return loaded;
    m_firstStart = true;
    const int result = testFileRightsInFolder(m_folder);
    if (result == 0) {
        completeAllMissingFiles();
        m_settings.createdFresh = true;
        applyUserDataAndSave();
        return true;
    }
    showRightsProblem(result, m_folder);
    m_settings.userDataChanged = false;
    if (m_hooks.clearChangedFlags)
        m_hooks.clearChangedFlags();
    if (messages::confirmation(rightsTipsQuestion())) {
        for (const QString &tip : rightsTips(m_folder))
            messages::information(tip);
    }
    m_session.callEmergencyExit(false);
    return false;
}

bool DataFolderSetup::newNotebookInSyncedFolder(bool &loaded)
{
    if (folderHoldsNotebookFiles(m_folder))
        return true;
    const std::optional<SyncEngineFound> engine = syncEngineOf(m_folder);
    if (!engine)
        return true;
    trace::note(QString(u"Empty folder kept in step by " + engine->engine + u", marker " + engine->marker));
    const bool canWait = bool(m_hooks.waitForNotes);
    if (!messages::confirmation(waitForNotesQuestion(engine->engine, m_folder, canWait)))
        return true;
    if (canWait && m_hooks.waitForNotes(*engine)) {
        // They came (or some of them): the start reads what is there now.
        loaded = loadUserData();
        return false;
    }
    if (!canWait)
        messages::information(notesNotArrivedMessage(m_folder));
    m_settings.userDataChanged = false;
    if (m_hooks.clearChangedFlags)
        m_hooks.clearChangedFlags();
    m_session.callEmergencyExit(false);
    loaded = false;
    return false;
}

void DataFolderSetup::completeAllMissingFiles()
{
    if (m_missingFilesCompleted)
        return;
    trace::Scope scope(u"completeAllMissingFiles");
    const QByteArray emptyCategory = createdEmptyCategoryBytes();
    bool failed = false;
    for (int n = 1; n <= kCategoryCount && !failed; ++n) {
        const QString path = m_folder + getCategoryFilenameFromIndex1to20(n);
        if (fileops::exists(path))
            continue;
        if (writeFileIfMissing(path, emptyCategory, QStringLiteral("LeafcupboardTempFile"), freshFileTime())) {
            m_created.append(path);
        } else {
            // Another copy may just have created it; only a file that is still missing fails.
            if (!fileops::exists(path)) {
                trace::note(u"Exception in completeAllMissingFiles");
                failed = true;
            }
        }
    }
    if (!failed)
        m_missingFilesCompleted = true;

    const QString columnPath = columnFilePath();
    if (!fileops::exists(columnPath)) {
        // A table of its own: the table in memory holds the names the user sees and stays so.
        TColumn column;
        resetColumn(column);
        column.columnCategories[0] = TCategory{QStringLiteral("Tutorial"), CATEGORYRED};
        const QByteArray bytes = serializeColumn(column);
        bool written = writeFileIfMissing(columnPath, bytes, QStringLiteral("Column"), freshFileTime());
        if (!written && !fileops::exists(columnPath) && !m_session.saveErrorReported) {
            // The column writer's one silent retry.
            waitWithHourglass(10000);
            written = writeFileIfMissing(columnPath, bytes, QStringLiteral("Column"), freshFileTime());
        }
        if (written)
            m_created.append(columnPath);
    }
}

void DataFolderSetup::applyUserDataAndSave()
{
    trace::Scope scope(u"applyUserDataAndSave");
    if (m_hooks.applyUserData)
        m_hooks.applyUserData(m_settings);
    m_settings.userDataChanged = true;
    saveUserData(m_settings, userFilePath(), m_hooks.takeCurrentValues, m_session);
}

double DataFolderSetup::createEmptyCategoryFile(const QString &path)
{
    trace::Scope scope(u"createEmptyCategoryFile");
    if (!writeCreatedEmptyCategoryFile(path))
        return -1;
    // Empty: whatever version of it another machine has must win.
    fileops::setLastModified(path, freshFileTime());
    if (!m_created.contains(path))
        m_created.append(path);
    const double timestamp = getFileTimestamp(path);
    completeAllMissingFiles();
    return timestamp;
}

} // namespace lc
