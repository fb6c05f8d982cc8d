#pragma once

// The two kinds of field RTF every benchmark that loads categories runs on: the program's own
// (what it writes: it reads back unchanged) and the Windows rich-edit control's (what a category
// written on Windows holds: the program rewrites it when saving). Without BENCH_RTF a benchmark
// runs itself once for each, in a process of its own (so that each has its own peak memory),
// each run's report headed by its kind; BENCH_RTF=own or BENCH_RTF=richedit runs one.
#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace lc::bench {

enum class RtfFlavour { Own, RichEdit };

inline RtfFlavour rtfFlavour()
{
    const char *chosen = std::getenv("BENCH_RTF");
    return chosen && std::strcmp(chosen, "richedit") == 0 ? RtfFlavour::RichEdit : RtfFlavour::Own;
}

inline const char *rtfFlavourName(RtfFlavour flavour)
{
    return flavour == RtfFlavour::RichEdit ? "rich-edit style RTF" : "the program's own RTF";
}

// Call first in main. Without BENCH_RTF: runs this benchmark with the same arguments for each
// kind and returns its exit code (non-zero if one failed). With it: returns -1, and the caller
// measures.
inline int runForEachRtfFlavour(char **argv)
{
    if (std::getenv("BENCH_RTF"))
        return -1;
    int result = 0;
    for (const char *flavour : {"own", "richedit"}) {
        std::printf("\n=== field RTF: %s (BENCH_RTF=%s) ===\n",
                    rtfFlavourName(std::strcmp(flavour, "own") ? RtfFlavour::RichEdit : RtfFlavour::Own), flavour);
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            setenv("BENCH_RTF", flavour, 1);
            execv("/proc/self/exe", argv);
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            result = 1;
    }
    return result;
}

// The head the program's writer gives a field of Arial 10 pt text.
inline constexpr char kOwnRtfHead[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20\\lang1031 ";

// The head the rich-edit control writes (Windows with German as its language).
inline constexpr char kRichEditHead[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 ";

// One word as the rich-edit control writes it, every few words formatted: colour, bold, italic,
// underline switched on and off by control words, umlauts as \' escapes, the euro as \u with its
// ANSI fallback.
inline QByteArray richEditWord(int i, const char *word)
{
    static const char *const forms[13][2] = {
        {"\\b ", "\\b0  "}, {"", " "}, {"", " "},       {"\\cf1 ", "\\cf0  "},     {"", " "},
        {"\\i ", "\\i0  "}, {"", " "}, {"\\ul ", "\\ulnone  "}, {"", " "}, {"M\\'e4rz ", " "},
        {"", " "},          {"5 \\u8364? ", " "},                  {"", " "}};
    const auto &form = forms[i % 13];
    QByteArray out(form[0]);
    out.append(word).append(form[1]);
    return out;
}

} // namespace lc::bench
