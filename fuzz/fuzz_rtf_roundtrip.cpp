// Reader -> writer -> reader: the written RTF must keep the file constraints and the text, and
// writing the document read back must give the same RTF again.
#include "richtext/RichText.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument first;
    lc::richtext::readRtf(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), &first);
    const QByteArray rtf = lc::richtext::writeRtf(first);
    if (!rtf.endsWith("\r\n") || rtf.contains('\0') || rtf.contains('<'))
        abort();
    QTextDocument second;
    lc::richtext::readRtf(rtf, &second);
    if (lc::richtext::plainText(second) != lc::richtext::plainText(first))
        abort();
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
    return 0;
}
