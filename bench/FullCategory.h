#pragma once

// Shared by the window and switch benchmarks: a full category (50 pages of 9 fields, about
// 2 MB of RTF) with a little formatting in every paragraph, the helpers to time and summarise
// runs, and the process's memory figures. The field RTF is of the kind BENCH_RTF chooses
// (RtfFlavour.h).
#include "RtfFlavour.h"

#include "storage/CategoryDocument.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace lc::bench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time of the process in ms (all threads: the storage writer may flush in another one). On
// a machine shared with other work the wall-clock figures include waiting for a core; this
// one does not.
inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU time of the calling thread in ms: the window's share when other work runs on workers.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Lets posted events and the paints they cause run until nothing is left.
inline void drainEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Runs the event loop for msecs, as an idle window would.
inline void waitEvents(int msecs)
{
    QDeadlineTimer deadline(msecs);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// variant makes the text of two categories differ.
inline CategoryDocument fullCategory(qsizetype totalRtf, int variant = 0)
{
    CategoryDocument doc;
    const int fields = 50 * 9;
    const qsizetype perField = totalRtf / fields;
    for (int p = 0; p < 50; ++p) {
        CategoryPage page;
        page.caption = QStringLiteral("Page %1").arg(p + 1);
        page.title.text = QStringLiteral("Title of page %1 (%2)").arg(p + 1).arg(variant);
        page.design = NINE_FIELDS_THREE_COLUMNS;
        for (int f = 0; f < 9; ++f) {
            CategoryField field;
            field.descriptionText = QStringLiteral("Field %1").arg(f + 1);
            field.contentEmpty = false;
            QByteArray rtf;
            if (rtfFlavour() == RtfFlavour::RichEdit) {
                rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}"
                      "{\\f1\\fnil\\fcharset0 Arial;}}\r\n"
                      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                      "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
                static const char *words[] = {"Lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing"};
                int n = 0;
                while (rtf.size() < perField - 8) {
                    for (int w = 0; w < 9; ++w)
                        rtf += richEditWord(n * 9 + w, words[(n + w) % 7]);
                    rtf += "\\i\\f1 elit\\i0\\f0  " + QByteArray::number(variant) + '.' + QByteArray::number(n++)
                           + "\\par\r\n";
                }
                rtf += "}\r\n";
                field.rtf = rtf;
                page.fields.append(field);
                continue;
            }
            // As the program writes it.
            rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}"
                  "{\\f1\\fnil\\fcharset0 Arial;}}\r\n"
                  "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                  "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
            int n = 0;
            while (rtf.size() < perField - 8) {
                rtf += "Lorem ipsum {\\b dolor} sit amet, {\\cf1 consectetur} adipiscing {\\i\\f1 elit} "
                       + QByteArray::number(variant) + '.' + QByteArray::number(n++) + "\\par\r\n";
            }
            rtf += "}\r\n";
            field.rtf = rtf;
            page.fields.append(field);
        }
        doc.pages.append(page);
    }
    return doc;
}

inline qsizetype rtfBytes(const CategoryDocument &doc)
{
    qsizetype n = 0;
    for (const CategoryPage &p : doc.pages)
        for (const CategoryField &f : p.fields)
            n += f.rtf.size();
    return n;
}

// A "Vm...:" figure of /proc/self/status in MB; -1 when missing.
inline double procStatusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray all = status.readAll();
    const qsizetype at = all.indexOf(key);
    if (at < 0)
        return -1;
    const qsizetype end = all.indexOf('\n', at);
    QByteArray value = all.mid(at + qstrlen(key), end - at - qstrlen(key)).trimmed();
    value.chop(3); // " kB"
    return value.trimmed().toDouble() / 1024.0;
}

// Without a platform chosen, runs on the offscreen platform with one screen of the given size
// (its default of 800 x 600 is smaller than any window the program makes). Call before the
// application object is made; returns the configuration file to remove after that, if any.
inline std::string useOffscreenScreen(int width, int height)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    const std::string path = "/tmp/lc_bench_screen_" + std::to_string(::getpid()) + ".json";
    if (FILE *f = std::fopen(path.c_str(), "w")) {
        std::fprintf(f,
                     "{ \"screens\": [ { \"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": %d, "
                     "\"height\": %d, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n",
                     width, height);
        std::fclose(f);
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.c_str());
        return path;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return {};
}

} // namespace lc::bench
