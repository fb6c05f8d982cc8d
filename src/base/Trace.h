#pragma once

#include <QString>
#include <QStringView>

// Diagnostic hooks around operations. They cost nothing unless LEAFCUPBOARD_TRACE names a
// file: then every call appends "kind<TAB>text" to it, with backslash, CR and LF written as
// \\, \r and \n, so end-to-end tests can see what the program did and showed.
namespace lc::trace {

void enter(QStringView operation);
void leave(QStringView operation);
void note(QStringView text);
void message(QStringView text);
void search(QStringView text);

// Writes to this file from now on; empty turns tracing off. Tests use it instead of the
// environment variable.
void setTraceFile(const QString &fileName);

QString escape(QStringView text);

// enter on construction, leave on destruction.
class Scope final
{
public:
    explicit Scope(QStringView operation)
        : m_operation(operation)
    {
        enter(m_operation);
    }
    ~Scope() { leave(m_operation); }
    Q_DISABLE_COPY_MOVE(Scope)

private:
    QStringView m_operation;
};

} // namespace lc::trace
