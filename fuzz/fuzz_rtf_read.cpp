// Feeds arbitrary bytes to the RTF reader and the text-field helpers that read its document.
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
    QTextDocument doc;
    lc::richtext::readRtf(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), &doc);
    const QString text = lc::richtext::plainText(doc);
    lc::richtext::checkIfTextFieldIsEmpty(doc);
    lc::richtext::findLinks(text);
    lc::richtext::liftProtection(&doc);
    return 0;
}
