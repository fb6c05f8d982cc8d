#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QThread;

// RTF that this program did not write (another program's, an older version's) is rewritten by
// loading it into a text field and saving it again. A page nobody looked at must give the same
// bytes without building its fields: the conversion below does on a bare QTextDocument what a
// text field does, and runs ahead on a worker so that saving finds it done.
namespace lc::workspace {

// What a text field's document depends on when it loads and saves RTF: the font it is created
// with (the category's field font at loading) and the zoom it shows its text at.
struct FieldTextSetup {
    QString fontName = QStringLiteral("Arial");
    int fontSize = 10;
    int zoomPercent = 100;
    friend bool operator==(const FieldTextSetup &, const FieldTextSetup &) = default;
};

// A field's content as saving takes it from the text field: empty or not, and its RTF.
struct SavedFieldText {
    bool empty = true;
    QByteArray rtf;
    friend bool operator==(const SavedFieldText &, const SavedFieldText &) = default;
};

// What a text field made with setup answers for rtf once loaded (isEmptyField, saveRtf). Uses no
// widget and shares nothing, so it may run on any thread.
SavedFieldText savedFieldText(QByteArrayView rtf, const FieldTextSetup &setup);

// Converts the foreign RTF of the pages not yet built, on a worker of idle priority, and hands
// the results to saving. A save that comes first converts the rest at once on the window thread
// while the worker goes on with what is left, so nothing is converted twice.
class ForeignRtfConversion
{
public:
    ForeignRtfConversion();
    ~ForeignRtfConversion();
    ForeignRtfConversion(const ForeignRtfConversion &) = delete;
    ForeignRtfConversion &operator=(const ForeignRtfConversion &) = delete;

    // Drops earlier work and remembers texts (nothing runs yet).
    void prepare(const QList<QByteArray> &texts, const FieldTextSetup &setup);
    // Starts converting the prepared texts on the worker; setup may have changed since prepare.
    void startAhead(const FieldTextSetup &setup);
    // The same once the window thread has handled what it is doing now (the window shown, the
    // category on screen), with the setup of that moment.
    void startAheadSoon(std::function<FieldTextSetup()> setup);
    // Drops the work; a text being converted ends on its own.
    void cancel();

    // rtf as saving takes it: converted ahead when it was prepared for setup, else now.
    SavedFieldText savedText(const QByteArray &rtf, const FieldTextSetup &setup);

    // How many of the prepared texts are converted (for tests).
    int convertedCount() const;
    // Waits until the worker has converted everything (for tests).
    void waitForDone();

private:
    struct Work;
    void startWorker();
    void convertRestNow();

    std::shared_ptr<Work> m_work;
    std::unique_ptr<QThread> m_worker;
    std::vector<std::unique_ptr<QThread>> m_retired; // cancelled, maybe still ending
    QObject m_timerContext; // a start not yet made dies with this object
};

} // namespace lc::workspace
