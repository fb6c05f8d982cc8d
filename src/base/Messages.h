#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

// The three message helpers every part of the program reports through. The widget layer
// installs the real dialogs as the messages seam (base/Seams.h); tests install a Recorder, so
// no test ever waits on a dialog.
namespace lc::messages {

// Where bug reports and data-at-risk messages send the user. Whoever distributes a build names
// their own address (cmake -DLC_SUPPORT_CONTACT=...); without one, the manual's section on
// reporting problems, which every build ships.
#ifndef LC_SUPPORT_CONTACT
#define LC_SUPPORT_CONTACT "the manual (F1), section \"Help and problems\""
#endif
inline constexpr QStringView kSupportEmail = u"" LC_SUPPORT_CONTACT;

// The buttons of a question: "&Yes"/"&No", or "OK"/"Ignore" for the write-protection question,
// where OK (the default) keeps the protection and only Ignore answers true.
enum class Question { YesNo, OkIgnore };

class Handler
{
public:
    virtual ~Handler() = default;
    virtual void information(const QString &text) = 0;
    virtual void error(const QString &text) = 0;
    virtual bool confirmation(const QString &text, Question buttons) = 0;
};

void information(const QString &text);
void error(const QString &text);
// True only when the user answered Yes (or Ignore).
bool confirmation(const QString &text, Question buttons = Question::YesNo);

// "Exception in <operation>: This is - likely - an undiscovered bug! ..." and its variant with
// another head (e.g. "Exception in SaveCategory: Already saving! ").
QString bugReportText(QStringView operation);
QString bugReportTextWithHead(QStringView head);
void showBugReport(QStringView operation);
void showBugReportWithHead(QStringView head);

// A message held back on a thread that cannot show one.
struct HeldMessage {
    bool isError = false;
    QString text;
};

// For its lifetime, the messages of the thread that made it are held back instead of shown (a
// worker thread cannot open a dialog): kept in order, every question answered No. The window's
// thread shows them afterwards with showHeld. Other threads are not affected.
class HoldOnThisThread final : public Handler
{
public:
    HoldOnThisThread();
    ~HoldOnThisThread() override;
    Q_DISABLE_COPY_MOVE(HoldOnThisThread)

    void information(const QString &text) override;
    void error(const QString &text) override;
    bool confirmation(const QString &text, Question buttons) override;

    QList<HeldMessage> take() { return std::exchange(m_held, {}); }

private:
    QList<HeldMessage> m_held;
    Handler *m_previous = nullptr;
};

void showHeld(const QList<HeldMessage> &held);

// Records every message and answers questions from a script (then with the default answer).
// It is the messages seam for its lifetime.
class Recorder final : public Handler
{
public:
    enum class Kind { Information, Error, Confirmation };
    struct Entry {
        Kind kind;
        QString text;
        Question buttons = Question::YesNo;
    };

    Recorder();
    ~Recorder() override;
    Q_DISABLE_COPY_MOVE(Recorder)

    void information(const QString &text) override;
    void error(const QString &text) override;
    bool confirmation(const QString &text, Question buttons) override;

    void scriptAnswers(const QList<bool> &answers) { m_answers = answers; }
    void setDefaultAnswer(bool answer) { m_defaultAnswer = answer; }

    const QList<Entry> &entries() const { return m_entries; }
    QStringList texts() const;
    QStringList texts(Kind kind) const;
    void clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
    QList<bool> m_answers;
    bool m_defaultAnswer = false;
    Handler *m_previous = nullptr;
};

} // namespace lc::messages
