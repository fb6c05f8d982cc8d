#pragma once

#include <QString>

#include <functional>

// The one place where the program's surroundings are plugged in: the data folder, where
// messages go, the desktop services, the retry wait and the file failures tests provoke.
//
// The program fills a Seams at start and calls installSeams once (app/main.cpp); the window
// layer later hands its message boxes over the same way. Tests change what they need for a
// scope with ScopedSeams (or ScopedFault, for file failures alone) and never touch the rest.
// The code below reads them through seams(); nothing else in the program is process-wide and
// replaceable. Every field has a harmless default, so a test or tool that installs nothing
// still runs: no data folder, messages on stderr, no desktop, a plain sleep, no failures.
namespace lc {

namespace messages {
class Handler;
}

// The file operations a fault rule can make fail.
enum class FileOp { Create, Write, Read, Rename, Remove, SetAttributes };
// Answers true for an operation on a path that must fail.
using FaultRule = std::function<bool(FileOp op, const QString &path)>;

// Desktop services the storage code needs; the platform layer provides the real ones.
struct DesktopHooks {
    // On shows the busy cursor, off removes it; nothing counts nesting.
    std::function<void(bool on)> setHourglass;
    // Shows a folder in the file manager, with the file selected when select is set.
    std::function<void(const QString &path, bool select)> openFolder;
    // Hands a document, folder or address to the desktop to open.
    std::function<void(const QString &target)> openTarget;
};

struct Seams {
    // The folder the notes live in; every file name is built on it. Empty: not fixed yet.
    QString dataFolder;
    // Shows the message helpers' boxes (not owned). Null: stderr, every question answered No.
    messages::Handler *messages = nullptr;
    // Unset hooks do nothing.
    DesktopHooks desktop;
    // The retry wait of the loaders: blocks for the time with the busy cursor shown, handling
    // no user input. Unset: the thread sleeps with the busy cursor shown.
    std::function<void(int milliseconds)> wait;
    // Says what a retry wait waits for while it lasts: called with the text before the wait and
    // with empty text after it. Unset: nothing is shown.
    std::function<void(const QString &text)> waitNotice;
    // Makes file operations fail (CI runs as root, where real permission errors cannot be
    // produced). Unset: nothing fails.
    FaultRule fileFault;
};

// The seams in force.
const Seams &seams();

// Puts seams in force and returns the ones they replace.
Seams installSeams(Seams seams);

// For tests: starts from the seams in force; changes made through it take effect at once, and
// every seam is put back as it was when it ends. Scopes nest like any other RAII object.
class ScopedSeams
{
public:
    ScopedSeams();
    ~ScopedSeams();
    Q_DISABLE_COPY_MOVE(ScopedSeams)

    Seams *operator->();
    Seams &operator*();

private:
    Seams m_saved;
};

// For tests: file operations fail by rule for its lifetime; only the fault rule is put back.
class ScopedFault final
{
public:
    explicit ScopedFault(FaultRule rule);
    ~ScopedFault();
    Q_DISABLE_COPY_MOVE(ScopedFault)

private:
    FaultRule m_previous;
};

} // namespace lc
