#include "Messages.h"

#include "Seams.h"
#include "Trace.h"

#include <cstdio>

namespace lc::messages {

namespace {

class StderrHandler final : public Handler
{
public:
    void information(const QString &text) override { print("Information", text); }
    void error(const QString &text) override { print("Error", text); }
    bool confirmation(const QString &text, Question) override
    {
        print("Confirm", text);
        return false;
    }

private:
    static void print(const char *title, const QString &text)
    {
        std::fprintf(stderr, "%s: %s\n", title, text.toLocal8Bit().constData());
    }
};

StderrHandler g_fallback;

// A thread's own handler (HoldOnThisThread), before the seam.
thread_local Handler *t_threadHandler = nullptr;

Handler &current()
{
    if (t_threadHandler)
        return *t_threadHandler;
    Handler *handler = seams().messages;
    return handler ? *handler : g_fallback;
}

void installHandler(Handler *handler)
{
    Seams changed = seams();
    changed.messages = handler;
    installSeams(std::move(changed));
}

} // namespace

void information(const QString &text)
{
    // A held message is traced when it is shown.
    if (!t_threadHandler)
        trace::message(text);
    current().information(text);
}

void error(const QString &text)
{
    if (!t_threadHandler)
        trace::message(text);
    current().error(text);
}

bool confirmation(const QString &text, Question buttons)
{
    if (!t_threadHandler)
        trace::message(text);
    return current().confirmation(text, buttons);
}

HoldOnThisThread::HoldOnThisThread()
    : m_previous(std::exchange(t_threadHandler, this))
{}

HoldOnThisThread::~HoldOnThisThread()
{
    t_threadHandler = m_previous;
}

void HoldOnThisThread::information(const QString &text)
{
    m_held.append({false, text});
}

void HoldOnThisThread::error(const QString &text)
{
    m_held.append({true, text});
}

bool HoldOnThisThread::confirmation(const QString &text, Question)
{
    trace::note(QString(u"Not asked on a worker thread: " + text));
    return false;
}

void showHeld(const QList<HeldMessage> &held)
{
    for (const HeldMessage &message : held) {
        if (message.isError)
            error(message.text);
        else
            information(message.text);
    }
}

QString bugReportTextWithHead(QStringView head)
{
    return head.toString()
           + u"This is - likely - an undiscovered bug!\r\nPlease report the bug to the Leafcupboard team at:\r\n"
           + kSupportEmail.toString() + u"    Thank you!";
}

QString bugReportText(QStringView operation)
{
    return bugReportTextWithHead(QString(u"Exception in " + operation.toString() + u": "));
}

void showBugReport(QStringView operation)
{
    error(bugReportText(operation));
}

void showBugReportWithHead(QStringView head)
{
    error(bugReportTextWithHead(head));
}

Recorder::Recorder()
    : m_previous(seams().messages)
{
    installHandler(this);
}

Recorder::~Recorder()
{
    if (seams().messages == this)
        installHandler(m_previous);
}

void Recorder::information(const QString &text)
{
    m_entries.append({Kind::Information, text});
}

void Recorder::error(const QString &text)
{
    m_entries.append({Kind::Error, text});
}

bool Recorder::confirmation(const QString &text, Question buttons)
{
    m_entries.append({Kind::Confirmation, text, buttons});
    return m_answers.isEmpty() ? m_defaultAnswer : m_answers.takeFirst();
}

QStringList Recorder::texts() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out.append(e.text);
    return out;
}

QStringList Recorder::texts(Kind kind) const
{
    QStringList out;
    for (const Entry &e : m_entries) {
        if (e.kind == kind)
            out.append(e.text);
    }
    return out;
}

} // namespace lc::messages
