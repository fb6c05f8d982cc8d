/*
 * Keeps exceptions that escape event delivery from ending the program. notify wraps
 * QApplication::notify; a caught exception is turned into text by unhandledExceptionText, written
 * to the trace and shown in a modal critical box. The event is then reported as not handled.
 */
#include "Application.h"

#include "Localisation.h"

#include "base/Trace.h"

#include <QMessageBox>
#include <QScreen>

#include <typeinfo>

namespace lc::shell {

QString Application::unhandledExceptionText(const std::exception *error)
{
    // Interface language 0 picks the first prefix; any other value picks the English one.
    const QString prefix = kInterfaceLanguage == 0 ? QStringLiteral("Ein unbekannte Fehler ist aufgetreten:\r\n")
                                                   : QStringLiteral("An unknown error occured:\r\n");
    if (!error)
        return prefix + QStringLiteral("unknown exception (unknown)");
    return prefix + QString::fromLocal8Bit(error->what()) + u" (" + QString::fromLatin1(typeid(*error).name()) + u')';
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    QString text;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        text = unhandledExceptionText(&error);
    } catch (...) {
        text = unhandledExceptionText(nullptr);
    }
    trace::message(text);
    QMessageBox box(QMessageBox::Critical, applicationName(),
                    QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), QMessageBox::Ok);
    box.exec();
    return false;
}

} // namespace lc::shell
