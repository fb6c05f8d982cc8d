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

Handler &current()
{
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
    trace::message(text);
    current().information(text);
}

void error(const QString &text)
{
    trace::message(text);
    current().error(text);
}

bool confirmation(const QString &text, Question buttons)
{
    trace::message(text);
    return current().confirmation(text, buttons);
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
