#include "SyncPair.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace lc::e2e {

namespace {

const QString kFolderId = QStringLiteral("notes");

QString sideName(SyncPair::Side side)
{
    return side == SyncPair::A ? QStringLiteral("A") : QStringLiteral("B");
}

SyncPair::Side other(SyncPair::Side side)
{
    return side == SyncPair::A ? SyncPair::B : SyncPair::A;
}

// Free loopback ports, all different: the servers hold them until every one is chosen.
QList<quint16> freePorts(int count)
{
    std::vector<std::unique_ptr<QTcpServer>> servers;
    QList<quint16> ports;
    for (int i = 0; i < count; ++i) {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress::LocalHost, 0))
            return {};
        ports.append(server->serverPort());
        servers.push_back(std::move(server));
    }
    return ports;
}

// Replaces the text of the one element `tag` in a configuration; false unless there is exactly one.
// Sets the text of the one element named so, keeping its attributes (such as a unit).
bool setElement(QString &xml, const QString &tag, const QString &value)
{
    const QRegularExpression element(u'<' + tag + QStringLiteral("(\\s[^>]*)?>[^<]*</") + tag + u'>');
    if (xml.count(element) != 1)
        return false;
    xml.replace(element,
                u'<' + tag + QStringLiteral("\\1>") + value.toHtmlEscaped() + QStringLiteral("</") + tag + u'>');
    return true;
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs, int pollMs = 100)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(pollMs);
    }
    return true;
}

QJsonObject jsonObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

struct SyncPair::Instance {
    QTemporaryDir root;
    QString home;
    QString folder;
    QString deviceId;
    QString apiKey;
    quint16 guiPort = 0;
    quint16 listenPort = 0;
    QProcess process;
};

SyncPair::SyncPair()
    : SyncPair(Options{})
{}

SyncPair::SyncPair(const Options &options)
    : m_options(options)
{}

SyncPair::~SyncPair()
{
    shutdown();
}

QString SyncPair::folder(Side side) const
{
    return m_sides[side] ? m_sides[side]->folder : QString();
}

QString SyncPair::deviceId(Side side) const
{
    return m_sides[side] ? m_sides[side]->deviceId : QString();
}

bool SyncPair::isRunning() const
{
    for (const auto &instance : m_sides) {
        if (!instance || instance->process.state() != QProcess::Running)
            return false;
    }
    return true;
}

bool SyncPair::fail(const QString &what)
{
    m_error = what + u'\n' + describe();
    return false;
}

QString SyncPair::logTail(Side side, int lines) const
{
    if (!m_sides[side])
        return {};
    QFile log(m_sides[side]->home + QStringLiteral("/syncthing.log"));
    if (!log.open(QIODevice::ReadOnly))
        return QStringLiteral("(no log)");
    const QStringList all = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return all.mid(qMax(0, int(all.size()) - lines)).join(u'\n');
}

// One plain HTTP/1.0 exchange with an instance's REST API: the server closes the connection
// after its answer, so the body is whatever follows the header.
QString SyncPair::request(Side side, const QByteArray &method, const QString &path, const QByteArray &body, int *status,
                          int timeoutMs) const
{
    if (status)
        *status = 0;
    const Instance &instance = *m_sides[side];
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, instance.guiPort);
    if (!socket.waitForConnected(timeoutMs))
        return {};
    QByteArray head = method + ' ' + path.toUtf8() + " HTTP/1.0\r\nHost: 127.0.0.1:"
                      + QByteArray::number(instance.guiPort) + "\r\nX-API-Key: " + instance.apiKey.toLatin1()
                      + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!body.isEmpty())
        head += "Content-Type: application/json\r\n";
    socket.write(head + "\r\n" + body);
    QDeadlineTimer deadline(timeoutMs);
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        answer += socket.readAll();
    }
    answer += socket.readAll();
    const qsizetype split = answer.indexOf("\r\n\r\n");
    if (!answer.startsWith("HTTP/") || split < 0)
        return {};
    if (status)
        *status = answer.mid(answer.indexOf(' ') + 1, 3).toInt();
    return QString::fromUtf8(answer.mid(split + 4));
}

bool SyncPair::setUp(Side side)
{
    Instance &instance = *m_sides[side];
    if (!instance.root.isValid())
        return fail(QStringLiteral("no temporary folder for ") + sideName(side));
    instance.home = instance.root.filePath(QStringLiteral("home"));
    instance.folder = instance.root.filePath(QStringLiteral("Notes"));
    QDir().mkpath(instance.folder);

    QProcess generate;
    generate.setProcessChannelMode(QProcess::MergedChannels);
    generate.start(QStringLiteral("syncthing"),
                   {QStringLiteral("generate"), u"--home=" + instance.home, QStringLiteral("--no-default-folder"),
                    QStringLiteral("--skip-port-probing")});
    if (!generate.waitForFinished(30000) || generate.exitCode() != 0)
        return fail(QStringLiteral("syncthing generate failed for %1: %2")
                        .arg(sideName(side), QString::fromLocal8Bit(generate.readAll())));
    const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("Device ID: ([A-Z0-9-]{63})"))
                                           .match(QString::fromLocal8Bit(generate.readAll()));
    if (!id.hasMatch())
        return fail(QStringLiteral("syncthing generate named no device id for ") + sideName(side));
    instance.deviceId = id.captured(1);

    // The generated configuration is Syncthing's default one; only what reaches the network and
    // the API's address change. The folder and the peer are added through the API later, the
    // way a user adds them, so they get the defaults of this Syncthing version.
    QFile file(instance.home + QStringLiteral("/config.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("no generated configuration for ") + sideName(side));
    QString xml = QString::fromUtf8(file.readAll());
    file.close();
    for (int i = 0; i < 32; ++i)
        instance.apiKey += QChar(u'a' + QRandomGenerator::global()->bounded(26));
    QString gui = QStringLiteral("<gui enabled=\"true\" tls=\"false\" debugging=\"false\">\n"
                                 "        <address>127.0.0.1:%1</address>\n"
                                 "        <apikey>%2</apikey>\n"
                                 "        <theme>default</theme>\n"
                                 "    </gui>")
                      .arg(instance.guiPort)
                      .arg(instance.apiKey);
    const QRegularExpression guiElement(QStringLiteral("<gui[^>]*>.*?</gui>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    if (xml.count(guiElement) != 1)
        return fail(QStringLiteral("the generated configuration has no single <gui>"));
    xml.replace(guiElement, gui);
    const QList<std::pair<QString, QString>> options = {
        {QStringLiteral("listenAddress"), QStringLiteral("tcp://127.0.0.1:%1").arg(instance.listenPort)},
        {QStringLiteral("globalAnnounceEnabled"), QStringLiteral("false")},
        {QStringLiteral("localAnnounceEnabled"), QStringLiteral("false")},
        {QStringLiteral("relaysEnabled"), QStringLiteral("false")},
        {QStringLiteral("natEnabled"), QStringLiteral("false")},
        {QStringLiteral("urAccepted"), QStringLiteral("-1")},
        {QStringLiteral("crashReportingEnabled"), QStringLiteral("false")},
        {QStringLiteral("autoUpgradeIntervalH"), QStringLiteral("0")},
        {QStringLiteral("startBrowser"), QStringLiteral("false")},
        // Its shortest; a resumed link is dialled at once anyway.
        {QStringLiteral("reconnectionIntervalS"), QStringLiteral("5")},
        // The machine is shared with builds; a niced instance makes every wait longer.
        {QStringLiteral("setLowPriority"), QStringLiteral("false")},
        // Syncthing stops a folder when less than 1 % of the disk is free; a build machine's disk
        // is often fuller than that, and the tests' files are small.
        {QStringLiteral("minHomeDiskFree"), QStringLiteral("0")},
    };
    for (const auto &[tag, value] : options) {
        if (!setElement(xml, tag, value))
            return fail(QStringLiteral("the generated configuration has no single <%1>").arg(tag));
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(xml.toUtf8()) < 0)
        return fail(QStringLiteral("cannot write the configuration of ") + sideName(side));
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("STNOUPGRADE"), QStringLiteral("1"));
    env.insert(QStringLiteral("STNORESTART"), QStringLiteral("1"));
    // Without it the command is a monitor that runs the real instance as its child, which a
    // kill of the monitor would leave behind.
    env.insert(QStringLiteral("STMONITORED"), QStringLiteral("yes"));
    env.insert(QStringLiteral("HOME"), instance.root.path());
    instance.process.setProcessEnvironment(env);
    instance.process.setProcessChannelMode(QProcess::MergedChannels);
    instance.process.setStandardOutputFile(instance.home + QStringLiteral("/syncthing.log"));
    instance.process.start(QStringLiteral("syncthing"),
                           {QStringLiteral("serve"), u"--home=" + instance.home, QStringLiteral("--no-browser"),
                            QStringLiteral("--no-restart"), QStringLiteral("--no-upgrade"),
                            QStringLiteral("--logflags=3")});
    if (!instance.process.waitForStarted(10000))
        return fail(QStringLiteral("syncthing did not start for ") + sideName(side));
    return true;
}

bool SyncPair::configureThroughApi(Side side)
{
    const Instance &self = *m_sides[side];
    const Instance &peer = *m_sides[other(side)];
    int status = 0;

    QJsonObject device = jsonObject(request(side, "GET", QStringLiteral("/rest/config/defaults/device"), {}, &status));
    if (status != 200)
        return fail(QStringLiteral("%1: no device defaults (%2)").arg(sideName(side)).arg(status));
    device[QStringLiteral("deviceID")] = peer.deviceId;
    device[QStringLiteral("name")] = sideName(other(side));
    device[QStringLiteral("addresses")] = QJsonArray{QStringLiteral("tcp://127.0.0.1:%1").arg(peer.listenPort)};
    device[QStringLiteral("paused")] = m_options.startPaused;
    const QString deviceAnswer = request(side, "POST", QStringLiteral("/rest/config/devices"),
                                         QJsonDocument(device).toJson(QJsonDocument::Compact), &status);
    if (status != 200)
        return fail(
            QStringLiteral("%1: adding the peer failed (%2): %3").arg(sideName(side)).arg(status).arg(deviceAnswer));

    QJsonObject folder = jsonObject(request(side, "GET", QStringLiteral("/rest/config/defaults/folder"), {}, &status));
    if (status != 200)
        return fail(QStringLiteral("%1: no folder defaults (%2)").arg(sideName(side)).arg(status));
    folder[QStringLiteral("id")] = kFolderId;
    folder[QStringLiteral("label")] = QStringLiteral("Notes");
    folder[QStringLiteral("path")] = self.folder;
    folder[QStringLiteral("devices")] = QJsonArray{QJsonObject{{QStringLiteral("deviceID"), self.deviceId}},
                                                   QJsonObject{{QStringLiteral("deviceID"), peer.deviceId}}};
    folder[QStringLiteral("fsWatcherEnabled")] = true;
    folder[QStringLiteral("fsWatcherDelayS")] = 1;
    // The watcher finds changes; the full rescan is only the safety net.
    folder[QStringLiteral("rescanIntervalS")] = 60;
    folder[QStringLiteral("ignorePerms")] = m_options.ignorePermissions;
    // As for the home folder above: no free-space floor.
    folder[QStringLiteral("minDiskFree")] =
        QJsonObject{{QStringLiteral("value"), 0}, {QStringLiteral("unit"), QStringLiteral("%")}};
    const QString folderAnswer = request(side, "POST", QStringLiteral("/rest/config/folders"),
                                         QJsonDocument(folder).toJson(QJsonDocument::Compact), &status);
    if (status != 200)
        return fail(
            QStringLiteral("%1: adding the folder failed (%2): %3").arg(sideName(side)).arg(status).arg(folderAnswer));
    return true;
}

bool SyncPair::start(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    m_error.clear();
    if (QStandardPaths::findExecutable(QStringLiteral("syncthing")).isEmpty())
        return fail(QStringLiteral("syncthing is not installed"));
    const QList<quint16> ports = freePorts(4);
    if (ports.size() != 4)
        return fail(QStringLiteral("no free loopback ports"));
    for (Side side : {A, B}) {
        m_sides[side] = std::make_unique<Instance>();
        m_sides[side]->guiPort = ports[side * 2];
        m_sides[side]->listenPort = ports[side * 2 + 1];
    }
    // Both start at once; each then waits for its API.
    for (Side side : {A, B}) {
        if (!setUp(side))
            return false;
    }
    for (Side side : {A, B}) {
        const bool up = waitUntil(
            [&] {
                return m_sides[side]->process.state() != QProcess::Running
                       || request(side, "GET", QStringLiteral("/rest/system/ping"), {}, nullptr, 2000)
                              .contains(u"pong");
            },
            int(deadline.remainingTime()));
        if (!up || m_sides[side]->process.state() != QProcess::Running)
            return fail(QStringLiteral("the API of %1 did not answer").arg(sideName(side)));
    }
    for (Side side : {A, B}) {
        if (!configureThroughApi(side))
            return false;
    }
    const bool ready = waitUntil(
        [&] {
            for (Side side : {A, B}) {
                if (!m_options.startPaused && !connected(side))
                    return false;
                const QJsonObject status = jsonObject(
                    request(side, "GET", QStringLiteral("/rest/db/status?folder=") + kFolderId, {}, nullptr, 5000));
                if (status.value(QStringLiteral("state")).toString() != u"idle")
                    return false;
            }
            return true;
        },
        int(deadline.remainingTime()), 200);
    if (!ready)
        return fail(QStringLiteral("the pair did not become ready"));
    return true;
}

bool SyncPair::connected(Side side) const
{
    const QJsonObject connections =
        jsonObject(request(side, "GET", QStringLiteral("/rest/system/connections"), {}, nullptr, 5000))
            .value(QStringLiteral("connections"))
            .toObject();
    return connections.value(deviceId(other(side))).toObject().value(QStringLiteral("connected")).toBool();
}

bool SyncPair::idleAndComplete(Side side) const
{
    const QJsonObject status =
        jsonObject(request(side, "GET", QStringLiteral("/rest/db/status?folder=") + kFolderId, {}, nullptr, 5000));
    if (status.value(QStringLiteral("state")).toString() != u"idle"
        || status.value(QStringLiteral("needTotalItems")).toInt(-1) != 0)
        return false;
    // What this side knows of the other: it has everything too.
    const QJsonObject completion = jsonObject(request(
        side, "GET", QStringLiteral("/rest/db/completion?folder=%1&device=%2").arg(kFolderId, deviceId(other(side))),
        {}, nullptr, 5000));
    return completion.value(QStringLiteral("completion")).toDouble(-1) >= 100.0;
}

bool SyncPair::pause(int timeoutMs)
{
    for (Side side : {A, B}) {
        int status = 0;
        request(side, "POST", QStringLiteral("/rest/system/pause?device=") + deviceId(other(side)), {}, &status);
        if (status != 200)
            return fail(QStringLiteral("%1 did not pause (%2)").arg(sideName(side)).arg(status));
    }
    if (!waitUntil([&] { return !connected(A) && !connected(B); }, timeoutMs))
        return fail(QStringLiteral("the link stayed up after the pause"));
    return true;
}

bool SyncPair::resume(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    const auto resumeSide = [&](Side side) {
        int status = 0;
        request(side, "POST", QStringLiteral("/rest/system/resume?device=") + deviceId(other(side)), {}, &status);
        return status == 200;
    };
    // One side after the other: each dials the peer at once when it resumes, and a dial that
    // meets the peer in the middle of its own resume can hang for 20 s before either tries
    // again. B's dial meets a paused A and is turned away at once; A's then finds B ready.
    if (!resumeSide(B))
        return fail(QStringLiteral("B did not resume"));
    QThread::msleep(300);
    if (!resumeSide(A))
        return fail(QStringLiteral("A did not resume"));
    while (!waitUntil([&] { return connected(A) && connected(B); }, 4000)) {
        if (deadline.hasExpired())
            return fail(QStringLiteral("the link did not come back after the resume"));
        // Still down: A takes the link down and up again, which dials afresh.
        request(A, "POST", QStringLiteral("/rest/system/pause?device=") + deviceId(B));
        QThread::msleep(300);
        if (!resumeSide(A))
            return fail(QStringLiteral("A did not resume"));
    }
    return true;
}

bool SyncPair::scanNow()
{
    for (Side side : {A, B}) {
        int status = 0;
        const QString answer =
            request(side, "POST", QStringLiteral("/rest/db/scan?folder=") + kFolderId, {}, &status, 20000);
        if (status != 200)
            return fail(QStringLiteral("%1 did not scan (%2): %3").arg(sideName(side)).arg(status).arg(answer));
    }
    return true;
}

QMap<QString, QByteArray> SyncPair::snapshot(Side side) const
{
    QMap<QString, QByteArray> files;
    const QString root = folder(side);
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size() + 1);
        const QString name = it.fileName();
        if (relative.startsWith(u".stfolder") || relative.startsWith(u".stversions")
            || (name.startsWith(u".syncthing.") && name.endsWith(u".tmp"))
            || (name.startsWith(u"~syncthing~") && name.endsWith(u".tmp")))
            continue;
        QFile file(path);
        files.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

bool SyncPair::waitInSync(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    if (!scanNow())
        return false;
    int agreeing = 0;
    const bool inSync = waitUntil(
        [&] {
            const bool now =
                connected(A) && connected(B) && idleAndComplete(A) && idleAndComplete(B) && snapshot(A) == snapshot(B);
            // Twice in a row: a change seen by one watcher a moment ago is on its way.
            agreeing = now ? agreeing + 1 : 0;
            return agreeing >= 2;
        },
        int(deadline.remainingTime()), 150);
    if (!inSync) {
        const QMap<QString, QByteArray> a = snapshot(A);
        const QMap<QString, QByteArray> b = snapshot(B);
        QStringList differing;
        for (const QString &name : a.keys() + b.keys()) {
            if (a.value(name) != b.value(name) || a.contains(name) != b.contains(name))
                differing.append(name);
        }
        differing.removeDuplicates();
        return fail(QStringLiteral("the folders did not come into sync; differing files: ") + differing.join(u", "));
    }
    return true;
}

QString SyncPair::describe() const
{
    QString text;
    for (Side side : {A, B}) {
        if (!m_sides[side])
            continue;
        const Instance &instance = *m_sides[side];
        text += QStringLiteral("--- Syncthing %1 (%2, folder %3, %4)\n")
                    .arg(sideName(side), instance.deviceId.left(7), instance.folder,
                         instance.process.state() == QProcess::Running ? QStringLiteral("running")
                                                                       : QStringLiteral("not running"));
        if (instance.process.state() == QProcess::Running) {
            const QJsonObject status = jsonObject(
                request(side, "GET", QStringLiteral("/rest/db/status?folder=") + kFolderId, {}, nullptr, 3000));
            text += QStringLiteral("connected %1, state %2, need %3 items, pull errors %4\n")
                        .arg(connected(side) ? QStringLiteral("yes") : QStringLiteral("no"),
                             status.value(QStringLiteral("state")).toString())
                        .arg(status.value(QStringLiteral("needTotalItems")).toInt(-1))
                        .arg(status.value(QStringLiteral("pullErrors")).toInt(-1));
        }
        text += logTail(side) + u'\n';
    }
    return text;
}

void SyncPair::shutdown()
{
    for (Side side : {A, B}) {
        if (m_sides[side] && m_sides[side]->process.state() == QProcess::Running)
            request(side, "POST", QStringLiteral("/rest/system/shutdown"), {}, nullptr, 3000);
    }
    for (Side side : {A, B}) {
        if (!m_sides[side])
            continue;
        QProcess &process = m_sides[side]->process;
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
}

} // namespace lc::e2e
