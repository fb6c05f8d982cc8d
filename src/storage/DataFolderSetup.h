#pragma once

#include "CategoryDocument.h"
#include "CategoryEmptiness.h"
#include "ColumnFile.h"
#include "StorageSession.h"
#include "SyncedFolder.h"
#include "UserFile.h"

#include <QString>
#include <QStringView>

#include <functional>

// The files of a data folder at start-up: a new folder is tested and filled, missing files are
// created again, and a damaged file can be moved aside so that a fresh one takes its place.
namespace lc {


inline constexpr QStringView kUserFileName = u"UserLite.xml";
inline constexpr QStringView kColumnFileName = u"Column1.xml";

// The messages of a failed rights test, in the order they are shown.
QString rightsTipsQuestion();
QStringList rightsTips(const QString &folder);

// The repair question's messages. "%s" in the templates stands for the file name and then the
// reason, as the callers' templates have it.
QString damagedFileMessage(const QString &path);
QString repairQuestion(const QString &fileName);
QString openDamagedFolderQuestion();
QString renamedAsideMessage(const QString &newPath);
// Replaces the first "%s" with first and the next one after it with second; inserted texts
// are never searched again.
QString fillTemplate(const QString &pattern, const QString &first, const QString &second);

// The templates of the three callers.
QString categoryRepairTemplate();
QString columnRepairTemplate();
QString userRepairTemplate();

// Asks whether a damaged file should be repaired. On Yes the file is renamed to
// kind + "_" + GUID + ".tmp" in its folder and true is returned; the caller then writes a new
// file. On No, or when the file cannot be moved, the program ends through the session's
// emergency exit and false is returned; the file is left exactly as it was.
bool askToRepairFile(const QString &path, const QString &fileName, const QString &kind, TInternalLoadSaveState state,
                     const QString &messageTemplate, StorageSession &session);
// Makes askToRepairFile the session's repair question (the session must outlive its use).
void installRepairQuestion(StorageSession &session);

// Writes bytes to path only when no file is there; an existing file is never replaced, even
// when one appears meanwhile. A valid lastWrite is the file's last-write time from the moment
// it has its name. False when nothing was written.
bool writeFileIfMissing(const QString &path, const QByteArray &bytes, const QString &tempPrefix,
                        const QDateTime &lastWrite = {});

// The question of a first start in an empty folder that a sync engine manages. canWait: the
// program waits for the notes (else it ends and the user starts it again).
QString waitForNotesQuestion(const QString &engine, const QString &folder, bool canWait);
QString notesNotArrivedMessage(const QString &folder);

// What the window does for the start-up file work.
struct DataFolderHooks {
    // applyUserDataConfiguration and applyUserDataLayout: put the settings in memory on the
    // window. They may correct the settings (an off-screen position).
    std::function<void(UserSettings &settings)> applyUserData;
    // Takes the window's position, size, current category and tab into the settings before
    // they are written.
    std::function<void(TUser &user)> takeCurrentValues;
    // Clears categoryChanged and columnChanged, so that nothing more is written.
    std::function<void()> clearChangedFlags;
    // Waits, creating nothing, until the notes have arrived in a folder that a sync engine
    // manages. True when they came; false when the user gave up waiting. Unset: the program
    // ends instead of waiting.
    std::function<bool(const SyncEngineFound &engine)> waitForNotes;
};

// The texts the tutorial puts on page 1 of the current category, each only where the page
// has nothing yet. An empty member means: leave that place as it is.
struct TutorialTexts {
    QString tabCaption;
    QString title;
    QString description;
    // Plain text for text field 1.
    QString text;

    bool isEmpty() const { return tabCaption.isEmpty() && title.isEmpty() && description.isEmpty() && text.isEmpty(); }
    bool operator==(const TutorialTexts &) const = default;
};

QString tutorialTabCaption();
QString tutorialTitle();
QString tutorialDescription();
QString tutorialText();

// copyBasicTutorialSentences as data: what goes where on page (the page of the first tab).
// Texts are empty when trimmed of characters of code 32 and below; a caption of "-" counts as
// empty. isEmpty judges text field 1 (unset: its contentEmpty flag).
TutorialTexts copyBasicTutorialSentences(const CategoryPage &page, const FieldContentEmpty &isEmpty = {});
// Puts the texts into the page (creating field 1 if it has none). textToRtf turns the plain
// text into the field's stored content; unset, the field is only marked as not empty.
void applyTutorialTexts(CategoryPage &page, const TutorialTexts &texts,
                        const std::function<QByteArray(const QString &)> &textToRtf = {});

// The start-up file work on one data folder for one program run.
class DataFolderSetup final
{
public:
    DataFolderSetup(const QString &folder, StorageSession &session, UserSettings &settings, DataFolderHooks hooks = {});

    const QString &folder() const { return m_folder; }
    QString userFilePath() const { return m_folder + kUserFileName; }
    QString columnFilePath() const { return m_folder + kColumnFileName; }

    // Set when the user settings file was missing at this start; never cleared.
    bool firstStart() const { return m_firstStart; }
    // Set after completeAllMissingFiles ran without failure in this run.
    bool missingFilesCompleted() const { return m_missingFilesCompleted; }
    // Set when the settings could not be read at window creation (defaults are in use).
    bool userDataReadFailed() const { return m_userDataReadFailed; }

    // Window creation: reads the settings; any failure gives the defaults and
    // userDataReadFailed.
    void loadUserDataCreateParams();
    // After a failed read: re-reads the settings and creates, repairs or ends as the file's
    // state says. False when the program is ending.
    bool loadUserData();

    // First start: tests the folder's rights, creates all files and writes the settings. A
    // failed test shows its message and the tips and ends through the emergency exit before
    // any data file is written; the result is then false. In an empty folder that a sync engine
    // manages it first asks whether to wait for the notes to arrive from another machine;
    // while it waits, and when it ends instead, nothing is created.
    bool initializeNewDataFolder();
    // Creates every missing category file and the column file; existing files are never
    // touched. Does its work once per run after its first success.
    void completeAllMissingFiles();
    // Applies the settings in memory to the window and writes them.
    void applyUserDataAndSave();

    // The storage half of createEmptyCategoryFile: writes the created-empty category file to
    // path, replacing a file there, then completes the missing files. The file's last-write
    // time, or -1 when the file could not be written.
    double createEmptyCategoryFile(const QString &path);

    // Whether this run created the file at path (empty, for a new notebook or in place of a
    // missing file). Such files carry freshFileTime() as their last-write time.
    bool createdThisRun(const QString &path) const { return m_created.contains(path); }

private:
    // The first start's question in a synced, empty folder. True: go on making a new notebook.
    bool newNotebookInSyncedFolder(bool &loaded);

    int userFileRetryWait() const;

    QString m_folder;
    StorageSession &m_session;
    UserSettings &m_settings;
    DataFolderHooks m_hooks;
    bool m_firstStart = false;
    bool m_missingFilesCompleted = false;
    bool m_userDataReadFailed = false;
    QStringList m_created;
};

} // namespace lc
