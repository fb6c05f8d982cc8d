#pragma once

// The program in a benchmark's own process: a fresh work folder for its notes, and its controller
// started as a user starts it and left once the start-up is over.
#include "FullCategory.h"

#include "shell/AppController.h"
#include "shell/MainWindow.h"
#include "shell/RunState.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStringList>

#include <memory>

namespace lc::bench {

// "<argv[1], else the current folder>/<name>.tmpdir", emptied.
inline QString freshWorkFolder(int argc, char **argv, const QString &name)
{
    const QString folder = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath())
                               .filePath(name + QStringLiteral(".tmpdir"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// Starts the program on the seams' data folder and waits (at most timeoutMs) for the end of its
// start-up; the window then has the size the benchmarks measure at.
inline std::unique_ptr<shell::AppController> startProgram(int timeoutMs = 30000)
{
    auto controller = std::make_unique<shell::AppController>(QStringList{});
    controller->start();
    QDeadlineTimer deadline(timeoutMs);
    while (controller->run().startingUp() && !deadline.hasExpired())
        waitEvents(50);
    controller->window().resize(1150, 920);
    drainEvents();
    return controller;
}

} // namespace lc::bench
