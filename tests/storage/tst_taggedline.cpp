#include "base/Cp1252.h"
#include "base/Seams.h"
#include "storage/FileOps.h"
#include "storage/TaggedLine.h"

#include <QTemporaryDir>
#include <QTest>

using namespace lc;

namespace {
// Literal bytes, embedded NULs included.
template<std::size_t N> QByteArray raw(const char (&s)[N])
{
    return QByteArray(s, N - 1);
}
} // namespace

class TestTaggedLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stringValue_data();
    void stringValue();
    void integerValue_data();
    void integerValue();
    void booleanValue_data();
    void booleanValue();
    void tagName_data();
    void tagName();
    void findLine();
    void lineEnds_data();
    void lineEnds();
    void cp1252RoundTrip();
    void cp1252Substitute();
    void valueReferencesWritten_data();
    void valueReferencesWritten();
    void valueReferencesRead_data();
    void valueReferencesRead();
    void load_data();
    void load();
    void loadWaits();

private:
    QTemporaryDir m_dir;
};

void TestTaggedLine::stringValue_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    const QString long253(253, u'x');
    QTest::newRow("padded") << QStringLiteral("    <Name>        = \"Hello\" </Name>") << QStringLiteral("Hello");
    QTest::newRow("no padding") << QStringLiteral("<Name>= \"Hello\" </Name>") << QStringLiteral("Hello");
    QTest::newRow("no start marker gives default") << QStringLiteral("<Name>Hello</Name>") << QStringLiteral("DEF");
    QTest::newRow("no end marker gives empty") << QStringLiteral("<Name> = \"Hello</Name>") << QString();
    QTest::newRow("empty value") << QStringLiteral("<Name> = \"\" </Name>") << QString();
    QTest::newRow("lone quote kept") << QStringLiteral("<N> = \"say \"hi\" </N>") << QStringLiteral("say \"hi");
    // Longer than the old 252-character window: read whole instead of lost.
    QTest::newRow("253 characters") << QString(u"<N> = \"" + long253 + u"\" </N>") << long253;
    // A value holding the end marker keeps everything up to the last one.
    QTest::newRow("value with end marker")
        << QStringLiteral("<N> = \"a \" <b> c\" </N>") << QStringLiteral("a \" <b> c");
    QTest::newRow("second start marker is value")
        << QStringLiteral("<N> = \"x = \"y\" </N>") << QStringLiteral("x = \"y");
}

void TestTaggedLine::stringValue()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(getXMLStringValue(line, QStringLiteral("DEF")), expected);
}

void TestTaggedLine::integerValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("def");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << "42" << 0 << 0 << 100 << 42;
    QTest::newRow("below minimum clamps") << "-5" << 3 << 0 << 100 << 0;
    QTest::newRow("above maximum clamps") << "500" << 3 << 0 << 100 << 100;
    QTest::newRow("letters give unclamped default") << "abc" << 20 << 50 << 100 << 20;
    QTest::newRow("empty gives default") << "" << 7 << 0 << 100 << 7;
    QTest::newRow("dollar hex") << "$1F" << 0 << 0 << 100 << 31;
    QTest::newRow("0x hex") << "0x10" << 0 << 0 << 100 << 16;
    QTest::newRow("hex colour") << "$00FF8040" << 0 << INT_MIN << INT_MAX << 0x00FF8040;
    QTest::newRow("full 32-bit hex wraps") << "$FFFFFFFF" << 0 << INT_MIN << INT_MAX << -1;
    QTest::newRow("int max") << "2147483647" << 0 << INT_MIN << INT_MAX << INT_MAX;
    QTest::newRow("int min") << "-2147483648" << 0 << INT_MIN << INT_MAX << INT_MIN;
    QTest::newRow("overflow gives default") << "2147483648" << 9 << INT_MIN << INT_MAX << 9;
    QTest::newRow("trailing blank fails") << "12 " << 9 << 0 << 100 << 9;
    QTest::newRow("plus sign") << "+12" << 9 << 0 << 100 << 12;
}

void TestTaggedLine::integerValue()
{
    QFETCH(QString, value);
    QFETCH(int, def);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, expected);
    const QString line = u"    <Number>   = \"" + value + u"\" </Number>";
    QCOMPARE(getXMLIntegerValue(line, def, min, max), expected);
}

void TestTaggedLine::booleanValue_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");
    QTest::newRow("TRUE") << "<B> = \"TRUE\" </B>" << false << true;
    QTest::newRow("FALSE") << "<B> = \"FALSE\" </B>" << true << false;
    QTest::newRow("true is not TRUE") << "<B> = \"true\" </B>" << false << false;
    QTest::newRow("True gives default") << "<B> = \"True\" </B>" << true << true;
    QTest::newRow("no marker") << "<B>TRUE</B>" << true << true;
}

void TestTaggedLine::booleanValue()
{
    QFETCH(QString, line);
    QFETCH(bool, def);
    QFETCH(bool, expected);
    QCOMPARE(getXMLBooleanValue(line, def), expected);
}

void TestTaggedLine::tagName_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("value line") << "  <userZoom>   = \"100\" </userZoom>"
                                << "userZoom";
    QTest::newRow("structural line") << "  <Page id = 1>"
                                     << "";
    QTest::newRow("no tag") << "x = \"1\""
                            << "";
}

void TestTaggedLine::tagName()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(getXMLTagName(line), expected);
}

void TestTaggedLine::findLine()
{
    const QStringList lines{QStringLiteral("<Root> extra"), QStringLiteral("  <ROOT>  "), QStringLiteral("<root>")};
    // Whole-line match ignoring case wins over an earlier partial match.
    QCOMPARE(findLineWithTag(lines, u"<Root>"), 2);
    // The containment step is case-sensitive.
    QCOMPARE(findLineWithTag(lines, u"<ROOT>"), 2);
    QCOMPARE(findLineWithTag(QStringList{QStringLiteral("  <ROOT>  ")}, u"<ROOT>"), 0);
    QCOMPARE(findLineWithTag(QStringList{QStringLiteral("  <ROOT>  ")}, u"<Root>"), -1);
    QCOMPARE(findLineWithTag({}, u"<Root>"), -1);
}

void TestTaggedLine::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("lone lf") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("mixed with empty line") << QByteArray("a\r\n\rb\n\n") << QStringList{"a", "", "b", ""};
    QTest::newRow("cr then crlf") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("nul cuts") << raw("a\r\nb\0c\r\nd") << QStringList{"a", "b"};
    QTest::newRow("cp1252") << QByteArray("\xe4\x80\x81\xff") << QStringList{QString::fromUtf8("ä€\u0081ÿ")};
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF\xC3\xA4\r\nx") << QStringList{QString::fromUtf8("ä"), "x"};
    QTest::newRow("utf16le bom") << raw("\xFF\xFE\xE4\x00\n\x00x\x00") << QStringList{QString::fromUtf8("ä"), "x"};
    QTest::newRow("utf16be bom") << raw("\xFE\xFF\x00\xE4\x00\r\x00x") << QStringList{QString::fromUtf8("ä"), "x"};
    QTest::newRow("utf16 nul cuts") << QByteArray("\xFF\xFE"
                                                  "a\x00\x00\x00"
                                                  "b\x00",
                                                  8)
                                    << QStringList{"a"};
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TestTaggedLine::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QCOMPARE(linesFromBytes(bytes), expected);
}

void TestTaggedLine::cp1252RoundTrip()
{
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    QCOMPARE(cp1252::encode(cp1252::decode(all)), all);
    QCOMPARE(cp1252::decode(QByteArray("\x80\x9f")), QString::fromUtf8("€Ÿ"));
}

void TestTaggedLine::cp1252Substitute()
{
    // One substitute per code point, also for characters outside the basic plane.
    QCOMPARE(cp1252::encode(QString::fromUtf8("a\u0101\U0001F600b€")), QByteArray("a??b\x80"));
    QVERIFY(!cp1252::canEncode(QString::fromUtf8("\u4e2d")));
    QVERIFY(cp1252::canEncode(QString::fromUtf8("äöüß€")));
}

void TestTaggedLine::valueReferencesWritten_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("written"); // the value's bytes in the file

    QTest::newRow("code page only") << QString::fromUtf8("Grüße € – “x”") << QByteArray("Gr\xfc\xdf" "e \x80 \x96 \x93x\x94");
    QTest::newRow("polish") << QString::fromUtf8("Plan zażółć") << QByteArray("Plan za&#380;\xf3&#322;&#263;");
    QTest::newRow("cyrillic") << QString::fromUtf8("Ж") << QByteArray("&#1046;");
    QTest::newRow("emoji is one reference") << QString::fromUtf8("a😀b") << QByteArray("a&#128512;b");
    QTest::newRow("cjk") << QString::fromUtf8("中文") << QByteArray("&#20013;&#25991;");
    // An '&' is written as it is unless it would be read as a reference.
    QTest::newRow("plain ampersands") << QStringLiteral("AT&T & &amp; &# &#; &#x; &#12") << QByteArray("AT&T & &amp; &# &#; &#x; &#12");
    QTest::newRow("typed reference") << QStringLiteral("&#65;") << QByteArray("&#38;#65;");
    QTest::newRow("typed hex reference") << QStringLiteral("x&#x41;") << QByteArray("x&#38;#x41;");
    QTest::newRow("typed escaped ampersand") << QStringLiteral("&#38;") << QByteArray("&#38;#38;");
    QTest::newRow("reference to a control stays text") << QStringLiteral("&#10;") << QByteArray("&#10;");
    QTest::newRow("half a surrogate pair") << QString(QChar(0xD83D)) << QByteArray("&#65533;");
}

void TestTaggedLine::valueReferencesWritten()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, written);
    const QByteArray bytes = cp1252::encode(encodeValueText(typed));
    QCOMPARE(bytes, written);
    // What the reader makes of the line: what was typed (half a pair becomes U+FFFD).
    const QString line = cp1252::decode(QByteArray("    <N>  = \"" + bytes + "\" </N>"));
    const QString expected = typed == QString(QChar(0xD83D)) ? QString(QChar(0xFFFD)) : typed;
    QCOMPARE(getXMLStringValue(line, QStringLiteral("DEF")), expected);
}

void TestTaggedLine::valueReferencesRead_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // Values as older files hold them read as before.
    QTest::newRow("no ampersand") << QStringLiteral("Work") << QStringLiteral("Work");
    QTest::newRow("ampersands that are no reference")
        << QStringLiteral("A&B &amp; &#; &#x; &#12 &#-5; &# 65;") << QStringLiteral("A&B &amp; &#; &#x; &#12 &#-5; &# 65;");
    QTest::newRow("decimal") << QStringLiteral("&#380;a") << QString::fromUtf8("ża");
    QTest::newRow("hex either case") << QStringLiteral("&#x17C;&#X17c;") << QString::fromUtf8("żż");
    QTest::newRow("leading zeros") << QStringLiteral("&#00065;") << QStringLiteral("A");
    QTest::newRow("outside the basic plane") << QStringLiteral("&#x1F600;") << QString::fromUtf8("😀");
    QTest::newRow("one pass") << QStringLiteral("&#38;#65;") << QStringLiteral("&#65;");
    QTest::newRow("controls stay text") << QStringLiteral("&#0;&#13;&#x1f;") << QStringLiteral("&#0;&#13;&#x1f;");
    QTest::newRow("surrogates stay text") << QStringLiteral("&#55357;") << QStringLiteral("&#55357;");
    QTest::newRow("beyond unicode stays text") << QStringLiteral("&#1114112;&#99999999999;")
                                                << QStringLiteral("&#1114112;&#99999999999;");
    QTest::newRow("at the very end") << QStringLiteral("x&#65") << QStringLiteral("x&#65");
}

void TestTaggedLine::valueReferencesRead()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(decodeValueText(value), expected);
    QCOMPARE(getXMLStringValue(QString(u"<N> = \"" + value + u"\" </N>"), QString()), expected);
    // Whatever was read is written so that it reads back the same.
    QCOMPARE(decodeValueText(encodeValueText(expected)), expected);
}

void TestTaggedLine::load_data()
{
    QTest::addColumn<QByteArray>("content"); // empty name: no file at all
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("waits");

    const QByteArray header = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!-- comment -->\r\n";
    QTest::newRow("good") << QByteArray(header + "<Root>\r\n  <A> = \"1\" </A>\r\n</Root>\r\n")
                          << int(RESULT_LOADSAVEOKAY) << QStringList{"  <A> = \"1\" </A>", "</Root>"} << 0;
    QTest::newRow("missing") << QByteArray("MISSING") << int(RESULT_ERRORNOTEXISTS) << QStringList{} << 1;
    QTest::newRow("two lines") << QByteArray("<Root>\r\n</Root>\r\n") << int(RESULT_ERROREMPTY)
                               << QStringList{"<Root>", "</Root>"} << 1;
    QTest::newRow("reversed root") << QByteArray("x\r\n</Root>\r\n<Root>\r\n") << int(RESULT_ERRORINDEX)
                                   << QStringList{"x", "</Root>", "<Root>"} << 0;
    QTest::newRow("no closing") << QByteArray("x\r\n<Root>\r\ny\r\n") << int(RESULT_ERRORINDEX)
                                << QStringList{"x", "<Root>", "y"} << 0;
    QTest::newRow("other case") << QByteArray("x\r\n<ROOT>\r\ny\r\n</root>\r\n") << int(RESULT_LOADSAVEOKAY)
                                << QStringList{"y", "</root>"} << 0;
    QTest::newRow("trailing blanks") << QByteArray("x\r\n<Root>  \r\ny\r\n</Root> \r\ntail\r\n")
                                     << int(RESULT_LOADSAVEOKAY) << QStringList{"y", "</Root> ", "tail"} << 0;
    QTest::newRow("lone cr") << QByteArray("x\r<Root>\ry\r</Root>\r") << int(RESULT_LOADSAVEOKAY)
                             << QStringList{"y", "</Root>"} << 0;
    QTest::newRow("nul cut") << raw("x\r\n<Root>\r\ny\0\r\n</Root>\r\n") << int(RESULT_ERRORINDEX)
                             << QStringList{"x", "<Root>", "y"} << 0;
}

void TestTaggedLine::load()
{
    QFETCH(QByteArray, content);
    QFETCH(int, state);
    QFETCH(QStringList, lines);
    QFETCH(int, waits);

    const QString name = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".xml");
    if (content != "MISSING")
        QVERIFY(fileops::writeFile(name, content));
    QList<int> waited;
    TXMLLoadResult result;
    {
        ScopedSeams seams;
        seams->wait = [&](int ms) { waited.append(ms); };
        result = loadXMLFile(name, QStringLiteral("Root"), 1234);
    }
    QCOMPARE(int(result.state), state);
    QCOMPARE(result.lines, lines);
    QCOMPARE(waited, QList<int>(waits, 1234));
}

void TestTaggedLine::loadWaits()
{
    // A file that appears during the retry wait, as when another copy is replacing it, loads.
    const QString name = m_dir.filePath(QStringLiteral("late.xml"));
    ScopedSeams seams;
    seams->wait = [&](int) { fileops::writeFile(name, "a\r\n<Root>\r\nb\r\n</Root>\r\n"); };
    TXMLLoadResult result = loadXMLFile(name, QStringLiteral("Root"), 10);
    QCOMPARE(int(result.state), int(RESULT_LOADSAVEOKAY));
    QCOMPARE(result.lines, QStringList({"b", "</Root>"}));

    // An unreadable file stays LOCKED after the one retry.
    seams->fileFault = [](fileops::Op op, const QString &) { return op == fileops::Op::Read; };
    int waits = 0;
    seams->wait = [&](int) { ++waits; };
    result = loadXMLFile(name, QStringLiteral("Root"), 10);
    QCOMPARE(int(result.state), int(RESULT_ERRORLOCKED));
    QCOMPARE(waits, 1);
}

QTEST_GUILESS_MAIN(TestTaggedLine)
#include "tst_taggedline.moc"
