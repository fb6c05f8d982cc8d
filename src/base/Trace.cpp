#include "Trace.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace lc::trace {

namespace {

// A save runs on a worker thread while the window's thread goes on: one line at a time.
QMutex g_sinkMutex;

struct Sink {
    bool initialised = false;
    std::unique_ptr<QFile> file;
};

Sink &sink()
{
    static Sink s;
    if (!s.initialised) {
        s.initialised = true;
        const QString name = qEnvironmentVariable("LEAFCUPBOARD_TRACE");
        if (!name.isEmpty()) {
            auto file = std::make_unique<QFile>(name);
            if (file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
                s.file = std::move(file);
        }
    }
    return s;
}

void write(QStringView kind, QStringView text)
{
    const QMutexLocker lock(&g_sinkMutex);
    Sink &s = sink();
    if (!s.file)
        return;
    // Unbuffered and one write per line, so a test reading the file never sees half a line
    // and nothing is lost if the program is killed.
    const QByteArray line = (kind.toString() + u'\t' + escape(text) + u'\n').toUtf8();
    s.file->write(line);
}

} // namespace

QString escape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += u"\\\\";
        else if (c == u'\r')
            out += u"\\r";
        else if (c == u'\n')
            out += u"\\n";
        else
            out += c;
    }
    return out;
}

void setTraceFile(const QString &fileName)
{
    const QMutexLocker lock(&g_sinkMutex);
    Sink &s = sink();
    s.file.reset();
    if (fileName.isEmpty())
        return;
    auto file = std::make_unique<QFile>(fileName);
    if (file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        s.file = std::move(file);
}

void enter(QStringView operation)
{
    write(u"enter", operation);
}
void leave(QStringView operation)
{
    write(u"leave", operation);
}
void note(QStringView text)
{
    write(u"note", text);
}
void message(QStringView text)
{
    write(u"message", text);
}
void search(QStringView text)
{
    write(u"search", text);
}

} // namespace lc::trace
