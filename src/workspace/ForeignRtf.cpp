#include "ForeignRtf.h"

#include "Elements.h"

#include "richtext/RichText.h"

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <optional>

namespace lc::workspace {

SavedFieldText savedFieldText(QByteArrayView rtf, const FieldTextSetup &setup)
{
    // The steps of a text field made by the notebook, loaded late and saved: its base font at
    // the zoom, the reader applying the zoom, the writer undoing it.
    const int zoom = qBound(10, setup.zoomPercent, 500);
    QFont base(setup.fontName);
    base.setPointSize(qMax(1, setup.fontSize));
    QFont zoomed = base;
    zoomed.setPointSizeF((base.pointSizeF() > 0 ? base.pointSizeF() : 10.0) * zoom / 100.0);

    QTextDocument document;
    document.setDefaultFont(zoomed);
    richtext::readRtf(rtf, &document, zoom / 100.0);
    // More text than a field shows is kept as it came.
    if (rtf.size() > TextFieldElement::kMaximumShownCharacters
        && document.characterCount() - 1 > TextFieldElement::kMaximumShownCharacters)
        return {false, rtf.toByteArray()};
    document.setDefaultFont(zoomed);
    if (richtext::checkIfTextFieldIsEmpty(document))
        return {true, {}};
    return {false, richtext::writeRtf(document, zoom == 100 ? 1.0 : 100.0 / zoom)};
}

struct ForeignRtfConversion::Work {
    QList<QByteArray> texts;
    FieldTextSetup setup;
    std::atomic<qsizetype> next{0};
    std::atomic<bool> cancelled{false};
    mutable QMutex mutex;
    QHash<QByteArray, SavedFieldText> done;

    // Takes texts one by one until none is left; the window thread and the worker share them.
    void convert()
    {
        while (!cancelled.load(std::memory_order_relaxed)) {
            const qsizetype i = next.fetch_add(1);
            if (i >= texts.size())
                return;
            SavedFieldText saved = savedFieldText(texts[i], setup);
            const QMutexLocker lock(&mutex);
            done.insert(texts[i], std::move(saved));
        }
    }

    std::optional<SavedFieldText> find(const QByteArray &rtf) const
    {
        const QMutexLocker lock(&mutex);
        const auto it = done.constFind(rtf);
        if (it == done.cend())
            return std::nullopt;
        return *it;
    }
};

ForeignRtfConversion::ForeignRtfConversion() = default;

ForeignRtfConversion::~ForeignRtfConversion()
{
    cancel();
    for (const std::unique_ptr<QThread> &worker : m_retired)
        worker->wait();
}

void ForeignRtfConversion::prepare(const QList<QByteArray> &texts, const FieldTextSetup &setup)
{
    cancel();
    if (texts.isEmpty())
        return;
    m_work = std::make_shared<Work>();
    QSet<QByteArray> seen;
    for (const QByteArray &text : texts) {
        if (!seen.contains(text)) {
            seen.insert(text);
            m_work->texts.append(text);
        }
    }
    m_work->setup = setup;
}

void ForeignRtfConversion::startAhead(const FieldTextSetup &setup)
{
    if (!m_work || m_worker)
        return;
    if (m_work->setup != setup) {
        const QList<QByteArray> texts = m_work->texts;
        prepare(texts, setup);
    }
    startWorker();
}

void ForeignRtfConversion::startAheadSoon(std::function<FieldTextSetup()> setup)
{
    QTimer::singleShot(0, &m_timerContext, [this, setup = std::move(setup)] { startAhead(setup()); });
}

void ForeignRtfConversion::startWorker()
{
    std::shared_ptr<Work> work = m_work;
    m_worker.reset(QThread::create([work] { work->convert(); }));
    m_worker->setObjectName(QStringLiteral("foreign RTF"));
    // Only what the window leaves over: the start and the typing come first.
    m_worker->start(QThread::IdlePriority);
}

void ForeignRtfConversion::cancel()
{
    if (m_work)
        m_work->cancelled = true;
    m_work.reset();
    // The worker ends with the text it holds; nobody waits for it (at idle priority on a busy
    // machine that could take long) but the end of this object.
    if (m_worker)
        m_retired.push_back(std::move(m_worker));
    std::erase_if(m_retired, [](const std::unique_ptr<QThread> &t) { return t->isFinished(); });
}

void ForeignRtfConversion::convertRestNow()
{
    if (!m_worker)
        startWorker();
    m_work->convert();
    // The text the worker still holds is converted again where it is asked for, rather than
    // waited for.
}

SavedFieldText ForeignRtfConversion::savedText(const QByteArray &rtf, const FieldTextSetup &setup)
{
    if (m_work && m_work->setup != setup) {
        // The fonts or the zoom changed since: what was converted would differ.
        const QList<QByteArray> texts = m_work->texts;
        prepare(texts, setup);
    }
    if (m_work) {
        if (std::optional<SavedFieldText> saved = m_work->find(rtf))
            return std::move(*saved);
        convertRestNow();
        if (std::optional<SavedFieldText> saved = m_work->find(rtf))
            return std::move(*saved);
    }
    return savedFieldText(rtf, setup);
}

int ForeignRtfConversion::convertedCount() const
{
    if (!m_work)
        return 0;
    const QMutexLocker lock(&m_work->mutex);
    return int(m_work->done.size());
}

void ForeignRtfConversion::waitForDone()
{
    if (m_worker)
        m_worker->wait();
}

} // namespace lc::workspace
