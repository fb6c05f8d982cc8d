// A second copy of the program as far as the single-instance handshake goes.
//   singleinstance_helper ask <name> <timeoutMs> [start|show|toggle] [activation token]
//       asks and prints the result.
//   singleinstance_helper serve <name> <one|more> <lifetimeMs> [raises]
//       asks; when no copy answered, prints "ready" and answers for lifetimeMs (or until it
//       raised its window that many times), printing "raised" for each raise; otherwise
//       prints the result.
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QTimer>

#include <cstdio>

using lc::platform::SingleInstance;

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 100;
    SingleInstance instance(args.at(2));
    if (args.at(1) == QLatin1String("ask")) {
        SingleInstance::Request request;
        if (args.size() > 4)
            request.command = args.at(4) == QLatin1String("toggle") ? SingleInstance::Command::Toggle
                              : args.at(4) == QLatin1String("show") ? SingleInstance::Command::Show
                                                                    : SingleInstance::Command::Start;
        if (args.size() > 5)
            request.activationToken = args.at(5).toLatin1();
        const SingleInstance::StartResult result = instance.tryRunningCopy(args.at(3).toInt(), request);
        say(QMetaEnum::fromType<SingleInstance::StartResult>().valueToKey(result));
        return 0;
    }
    if (args.at(1) != QLatin1String("serve") || args.size() < 5)
        return 100;
    const SingleInstance::StartResult result = instance.tryRunningCopy(10000);
    if (result != SingleInstance::NoneRunning) {
        say(QMetaEnum::fromType<SingleInstance::StartResult>().valueToKey(result));
        return 0;
    }
    const bool onlyOne = args.at(3) == QLatin1String("one");
    const int quitAfterRaises = args.size() > 5 ? args.at(5).toInt() : -1;
    int raises = 0;
    instance.listen([onlyOne] { return onlyOne; },
                    [&] {
                        say("raised");
                        if (++raises == quitAfterRaises)
                            QTimer::singleShot(0, &app, &QCoreApplication::quit);
                    });
    say("ready");
    QTimer::singleShot(args.at(4).toInt(), &app, &QCoreApplication::quit);
    return app.exec();
}
