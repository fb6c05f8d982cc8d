#include "platform/SingleInstance.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

using lc::platform::SingleInstance;
using Command = SingleInstance::Command;
using Request = SingleInstance::Request;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void secondObjectInProcess_data();
    void secondObjectInProcess();
    void secondCopyAsChildProcess_data();
    void secondCopyAsChildProcess();
    void runningCopyInChildProcess();
    void staleNameOfCrashedCopy();
    void garbageFromAClient_data();
    void garbageFromAClient();
    void answerFromAServer_data();
    void answerFromAServer();
    void copiesStartingTogether();
    void anotherCopyBusyTakingTheName();
    void releaseFreesTheName();
    void extraCopyTakesOverWhenTheOwnerEnds();
    void socketIsForTheUserOnly_data();
    void socketIsForTheUserOnly();
    void requestLines_data();
    void requestLines();
    void commandFromArguments_data();
    void commandFromArguments();
    void showAndToggleGoToTheRunningCopy_data();
    void showAndToggleGoToTheRunningCopy();

private:
    QString helperPath() const { return QCoreApplication::applicationDirPath() + "/singleinstance_helper"; }
    void startHelper(QProcess &process, const QStringList &args);
    QString name() const { return m_dir->path() + "/LeafcupboardLiteMutex-test"; }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSingleInstance::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSingleInstance::startHelper(QProcess &process, const QStringList &args)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(helperPath(), args);
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
}

void TestSingleInstance::secondObjectInProcess_data()
{
    QTest::addColumn<bool>("onlyOne");
    QTest::addColumn<SingleInstance::StartResult>("expected");
    QTest::addColumn<int>("raises");
    QTest::newRow("only one instance") << true << SingleInstance::RaisedRunningCopy << 1;
    QTest::newRow("more instances") << false << SingleInstance::RunningAllowsMore << 0;
}

void TestSingleInstance::secondObjectInProcess()
{
    QFETCH(bool, onlyOne);
    SingleInstance running(name());
    QCOMPARE(running.tryRunningCopy(), SingleInstance::NoneRunning);
    QVERIFY(running.ownsName());
    int raises = 0;
    QVERIFY(running.listen([&] { return onlyOne; }, [&] { ++raises; }));

    SingleInstance second(name());
    QTEST(second.tryRunningCopy(3000), "expected");
    QVERIFY(!second.ownsName());
    QTest::qWait(50);
    QTEST(raises, "raises");
    // The option is asked anew on every start.
    onlyOne = !onlyOne;
    SingleInstance third(name());
    QCOMPARE(third.tryRunningCopy(3000),
             onlyOne ? SingleInstance::RaisedRunningCopy : SingleInstance::RunningAllowsMore);
}

void TestSingleInstance::secondCopyAsChildProcess_data()
{
    secondObjectInProcess_data();
}

void TestSingleInstance::secondCopyAsChildProcess()
{
    QFETCH(bool, onlyOne);
    QFETCH(SingleInstance::StartResult, expected);
    SingleInstance running(name());
    QCOMPARE(running.tryRunningCopy(), SingleInstance::NoneRunning);
    int raises = 0;
    running.listen([&] { return onlyOne; }, [&] { ++raises; });

    QProcess second;
    startHelper(second, {"ask", name(), "5000"});
    QSignalSpy finished(&second, &QProcess::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(second.readAllStandardOutput().trimmed(),
             QByteArray(QMetaEnum::fromType<SingleInstance::StartResult>().valueToKey(expected)));
    QTest::qWait(50);
    QTEST(raises, "raises");
}

void TestSingleInstance::runningCopyInChildProcess()
{
    QProcess running;
    startHelper(running, {"serve", name(), "one", "20000"});
    QVERIFY(running.waitForReadyRead(10000));
    QCOMPARE(running.readLine().trimmed(), QByteArray("ready"));

    SingleInstance second(name());
    QCOMPARE(second.tryRunningCopy(5000), SingleInstance::RaisedRunningCopy);
    QVERIFY(!second.ownsName());
    QVERIFY(running.canReadLine() || running.waitForReadyRead(5000));
    QCOMPARE(running.readLine().trimmed(), QByteArray("raised"));
    running.kill();
    running.waitForFinished();
}

void TestSingleInstance::staleNameOfCrashedCopy()
{
    QProcess crashing;
    startHelper(crashing, {"serve", name(), "one", "20000"});
    QVERIFY(crashing.waitForReadyRead(10000));
    crashing.kill(); // SIGKILL: nothing is cleaned up
    QVERIFY(crashing.waitForFinished());
#if defined(Q_OS_UNIX)
    QVERIFY2(QFileInfo::exists(name()), "the crashed copy should leave its socket behind");
#endif

    QElapsedTimer clock;
    clock.start();
    SingleInstance next(name());
    QCOMPARE(next.tryRunningCopy(5000), SingleInstance::NoneRunning);
    QVERIFY(clock.elapsed() < 3000);
    QVERIFY(next.ownsName());
    int raises = 0;
    next.listen([] { return true; }, [&] { ++raises; });
    SingleInstance another(name());
    QCOMPARE(another.tryRunningCopy(3000), SingleInstance::RaisedRunningCopy);
    QTRY_COMPARE(raises, 1);
}

void TestSingleInstance::garbageFromAClient_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("other protocol") << QByteArray("GET / HTTP/1.0\r\n\r\n");
    QTest::newRow("newer version") << QByteArray("LeafcupboardLite/2 start?\n");
    QTest::newRow("request without line end") << SingleInstance::requestLine().chopped(1);
    QTest::newRow("long line") << QByteArray(5000, 'x');
    QTest::newRow("binary") << QByteArray("\0\xff\n", 3);
    QTest::newRow("silent") << QByteArray();
}

void TestSingleInstance::garbageFromAClient()
{
    QFETCH(QByteArray, bytes);
    SingleInstance running(name());
    QCOMPARE(running.tryRunningCopy(), SingleInstance::NoneRunning);
    int raises = 0;
    running.listen([] { return true; }, [&] { ++raises; });

    QLocalSocket stranger;
    stranger.connectToServer(name());
    QVERIFY(stranger.waitForConnected(1000));
    stranger.write(bytes);
    stranger.flush();
    QTest::qWait(100);
    QCOMPARE(raises, 0);

    // The stranger neither blocks nor confuses the answer to a real copy.
    SingleInstance second(name());
    QCOMPARE(second.tryRunningCopy(2000), SingleInstance::RaisedRunningCopy);
    QTRY_COMPARE(raises, 1);
    QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QLocalSocket::UnconnectedState, 5000);
    QCOMPARE(stranger.readAll(), QByteArray());
}

void TestSingleInstance::answerFromAServer_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("closeAfterReply");
    QTest::addColumn<SingleInstance::StartResult>("expected");
    const auto raised = SingleInstance::RaisedRunningCopy;
    const auto start = SingleInstance::RunningAllowsMore;
    // The answer and the end of the connection arrive together.
    QTest::newRow("raised, closed at once") << SingleInstance::raisedLine() << true << raised;
    QTest::newRow("start, closed at once") << SingleInstance::startLine() << true << start;
    // Only a well-formed "raised" may end a starting copy; anything else lets it start.
    QTest::newRow("other protocol") << QByteArray("HTTP/1.0 200 OK\r\n") << true << start;
    QTest::newRow("newer version raised") << QByteArray("LeafcupboardLite/2 raised\n") << true << start;
    QTest::newRow("raised without line end") << SingleInstance::raisedLine().chopped(1) << true << start;
    QTest::newRow("raised without line end, kept open") << SingleInstance::raisedLine().chopped(1) << false << start;
    QTest::newRow("raised with more after it") << QByteArray("LeafcupboardLite/1 raisedx\n") << true << start;
    QTest::newRow("endless line") << QByteArray(5000, 'r') << false << start;
    QTest::newRow("closes at once") << QByteArray() << true << start;
    QTest::newRow("silent") << QByteArray() << false << start;
}

void TestSingleInstance::answerFromAServer()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, closeAfterReply);
    QLocalServer stranger;
    QVERIFY(stranger.listen(name()));
    QList<QLocalSocket *> kept;
    connect(&stranger, &QLocalServer::newConnection, this, [&] {
        QLocalSocket *socket = stranger.nextPendingConnection();
        if (!socket->waitForReadyRead(1000))
            return;
        socket->write(reply);
        socket->flush();
        if (closeAfterReply)
            socket->disconnectFromServer();
        else
            kept.append(socket);
    });

    // Whatever the answer, the starting copy leaves the name to the server that holds it.
    SingleInstance second(name());
    QElapsedTimer clock;
    clock.start();
    QTEST(second.tryRunningCopy(800), "expected");
    QVERIFY(clock.elapsed() < 3000);
    QVERIFY(!second.ownsName());
    QVERIFY(stranger.isListening());
}

void TestSingleInstance::copiesStartingTogether()
{
    // All start in the same moment; exactly one may own the name, the others bring it up.
    constexpr int copies = 4;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < copies; ++i) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processes.back()->start(helperPath(), {"serve", name(), "one", "20000", QString::number(copies - 1)});
    }
    QByteArrayList outputs;
    for (auto &process : processes) {
        QVERIFY(process->waitForFinished(20000));
        outputs.append(process->readAllStandardOutput());
    }
    int owners = 0;
    int raisedCopies = 0;
    int raises = 0;
    for (const QByteArray &output : outputs) {
        const QByteArrayList lines = output.trimmed().split('\n');
        if (lines.first() == "ready") {
            ++owners;
            raises += int(lines.count("raised"));
        } else if (lines.first() == "RaisedRunningCopy") {
            ++raisedCopies;
        }
    }
    QVERIFY2(owners == 1 && raisedCopies == copies - 1 && raises == copies - 1, outputs.join('|').constData());
}

void TestSingleInstance::anotherCopyBusyTakingTheName()
{
    // A copy that holds the lock for longer than the wait is left alone: this one starts
    // without the name and takes it once the lock is free.
    QLockFile busy(name() + ".lock");
    QVERIFY(busy.lock());
    SingleInstance second(name());
    QCOMPARE(second.tryRunningCopy(300), SingleInstance::NoneRunning);
    QVERIFY(!second.ownsName());
    QVERIFY(!second.listen([] { return true; }, [] {}));
    busy.unlock();
    QTRY_VERIFY_WITH_TIMEOUT(second.ownsName(), 10000);
}

void TestSingleInstance::releaseFreesTheName()
{
    auto running = std::make_unique<SingleInstance>(name());
    QCOMPARE(running->tryRunningCopy(), SingleInstance::NoneRunning);
    running->listen([] { return true; }, [] {});
    running->release();
    QVERIFY(!running->ownsName());
    QCOMPARE(running->tryRunningCopy(), SingleInstance::NoneRunning);
    QVERIFY(!running->ownsName());

    // The restarted copy starts at once, with nothing to wait for.
    SingleInstance restarted(name());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(restarted.tryRunningCopy(5000), SingleInstance::NoneRunning);
    QVERIFY(clock.elapsed() < 2000);
    QVERIFY(restarted.ownsName());
}

void TestSingleInstance::extraCopyTakesOverWhenTheOwnerEnds()
{
    auto first = std::make_unique<SingleInstance>(name());
    QCOMPARE(first->tryRunningCopy(), SingleInstance::NoneRunning);
    first->listen([] { return false; }, [] {});

    SingleInstance second(name());
    QCOMPARE(second.tryRunningCopy(3000), SingleInstance::RunningAllowsMore);
    int raises = 0;
    QVERIFY(!second.listen([] { return true; }, [&] { ++raises; }));

    first.reset();
    QTRY_VERIFY_WITH_TIMEOUT(second.ownsName(), 10000);
    SingleInstance third(name());
    QCOMPARE(third.tryRunningCopy(3000), SingleInstance::RaisedRunningCopy);
    QTRY_COMPARE(raises, 1);
}

void TestSingleInstance::socketIsForTheUserOnly_data()
{
    QTest::addColumn<int>("pathLength");
    QTest::newRow("usual path") << 0;
    // The longest the program uses: no room left for the private folder the socket is made in.
    QTest::newRow("longest path") << 99;
}

void TestSingleInstance::socketIsForTheUserOnly()
{
#if defined(Q_OS_UNIX)
    QFETCH(int, pathLength);
    QString path = name();
    if (pathLength > 0) {
        QVERIFY(path.size() < pathLength);
        path += QString(pathLength - path.size(), u'x');
    }
    SingleInstance running(path);
    QCOMPARE(running.tryRunningCopy(), SingleInstance::NoneRunning);
    struct stat info {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_uid, ::getuid());
    QCOMPARE(info.st_mode & 077, 0u);
    QVERIFY(running.listen([] { return true; }, [] {}));
    SingleInstance second(path);
    QCOMPARE(second.tryRunningCopy(3000), SingleInstance::RaisedRunningCopy);

    const QString defaultName = SingleInstance::defaultServerName();
    QVERIFY(QFileInfo(defaultName).fileName().startsWith("LeafcupboardLiteMutex-" + QString::number(::getuid())));
    struct stat folder {
    };
    QCOMPARE(::stat(QFile::encodeName(QFileInfo(defaultName).path()).constData(), &folder), 0);
    QCOMPARE(folder.st_uid, ::getuid());
#else
    QSKIP("Unix sockets only");
#endif
}

void TestSingleInstance::requestLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("token");
    // What copies of earlier versions send must keep its meaning.
    QTest::newRow("plain start") << QByteArray("LeafcupboardLite/1 start?\n") << true << int(Command::Start)
                                 << QByteArray();
    QTest::newRow("show") << QByteArray("LeafcupboardLite/1 show?\n") << true << int(Command::Show) << QByteArray();
    QTest::newRow("toggle with token")
        << QByteArray("LeafcupboardLite/1 toggle? kwin-17/org.kde.konsole_TIME42\n") << true << int(Command::Toggle)
        << QByteArray("kwin-17/org.kde.konsole_TIME42");
    QTest::newRow("start with token") << QByteArray("LeafcupboardLite/1 start? abc\n") << true << int(Command::Start)
                                      << QByteArray("abc");
    QTest::newRow("unknown command") << QByteArray("LeafcupboardLite/1 quit?\n") << false << 0 << QByteArray();
    QTest::newRow("two words after the command")
        << QByteArray("LeafcupboardLite/1 show? a b\n") << false << 0 << QByteArray();
    QTest::newRow("empty token") << QByteArray("LeafcupboardLite/1 show? \n") << false << 0 << QByteArray();
    QTest::newRow("control character in token")
        << QByteArray("LeafcupboardLite/1 show? a\tb\n") << false << 0 << QByteArray();
    QTest::newRow("token too long") << QByteArray("LeafcupboardLite/1 show? " + QByteArray(201, 't') + "\n") << false
                                    << 0 << QByteArray();
    QTest::newRow("without line end") << QByteArray("LeafcupboardLite/1 show?") << false << 0 << QByteArray();
}

void TestSingleInstance::requestLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, valid);
    const std::optional<Request> request = SingleInstance::parseRequestLine(line);
    QCOMPARE(request.has_value(), valid);
    if (!valid)
        return;
    QFETCH(int, command);
    QFETCH(QByteArray, token);
    QCOMPARE(int(request->command), command);
    QCOMPARE(request->activationToken, token);
    // And what a starting copy writes for it reads back the same.
    QCOMPARE(SingleInstance::requestLine(*request), line);
}

void TestSingleInstance::commandFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("none") << QStringList{"-m"} << int(Command::Start) << QStringList{"-m"};
    QTest::newRow("toggle") << QStringList{"--toggle"} << int(Command::Toggle) << QStringList{};
    QTest::newRow("show with a data folder")
        << QStringList{"--data-folder", "/tmp/x", "--show"} << int(Command::Show)
        << QStringList{"--data-folder", "/tmp/x"};
    QTest::newRow("the last wins") << QStringList{"--show", "--toggle"} << int(Command::Toggle) << QStringList{};
    QTest::newRow("hidden start stays first") << QStringList{"--toggle", "-m"} << int(Command::Toggle)
                                              << QStringList{"-m"};
}

void TestSingleInstance::commandFromArguments()
{
    QFETCH(QStringList, arguments);
    QTEST(int(SingleInstance::takeCommand(arguments)), "command");
    QTEST(arguments, "left");
}

void TestSingleInstance::showAndToggleGoToTheRunningCopy_data()
{
    QTest::addColumn<bool>("onlyOne");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("childProcess");
    // Even a copy that allows more instances takes --show and --toggle: no second copy starts.
    QTest::newRow("toggle, more instances") << false << int(Command::Toggle) << false;
    QTest::newRow("show, more instances") << false << int(Command::Show) << false;
    QTest::newRow("toggle, one instance") << true << int(Command::Toggle) << false;
    QTest::newRow("toggle from another process") << false << int(Command::Toggle) << true;
    QTest::newRow("show from another process") << true << int(Command::Show) << true;
}

void TestSingleInstance::showAndToggleGoToTheRunningCopy()
{
    QFETCH(bool, onlyOne);
    QFETCH(int, command);
    QFETCH(bool, childProcess);
    SingleInstance running(name());
    QCOMPARE(running.tryRunningCopy(), SingleInstance::NoneRunning);
    QList<Request> received;
    running.listen([&] { return onlyOne; }, [&](const Request &request) { received.append(request); });

    const Request request{Command(command), "wayland-token_42"};
    if (childProcess) {
        QProcess second;
        startHelper(second, {"ask", name(), "5000", command == int(Command::Toggle) ? "toggle" : "show",
                             QString::fromLatin1(request.activationToken)});
        QSignalSpy finished(&second, &QProcess::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("RaisedRunningCopy"));
    } else {
        SingleInstance second(name());
        QCOMPARE(second.tryRunningCopy(3000, request), SingleInstance::RaisedRunningCopy);
        QVERIFY(!second.ownsName());
    }
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first(), request);

    // A plain start still depends on the option, and reaches the window only when it hands over.
    SingleInstance plain(name());
    QCOMPARE(plain.tryRunningCopy(3000),
             onlyOne ? SingleInstance::RaisedRunningCopy : SingleInstance::RunningAllowsMore);
    QTest::qWait(50);
    QCOMPARE(received.size(), onlyOne ? 2 : 1);
    if (onlyOne)
        QCOMPARE(received.last(), Request{});
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
