// Builds the manual from the README: manualpage README.md OUTPUT.html "Section" ...
#include "ManualPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: manualpage README.md OUTPUT.html [SECTION...]\n");
        return 2;
    }
    QFile readme(arguments.at(1));
    if (!readme.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const QString markdown = QString::fromUtf8(readme.readAll());
    const QString html = lc::manual::htmlPage(lc::manual::userParts(markdown, arguments.mid(3)));
    QDir().mkpath(QFileInfo(arguments.at(2)).absolutePath());
    QSaveFile out(arguments.at(2));
    if (!out.open(QIODevice::WriteOnly) || out.write(html.toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    return 0;
}
