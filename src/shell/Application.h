#pragma once

#include <QApplication>

#include <exception>

namespace lc::shell {

// The application object: exceptions that no operation caught are shown, and the program goes on.
class Application final : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;

    // "An unknown error occured:\r\n" + the message and, in brackets, the exception's type.
    static QString unhandledExceptionText(const std::exception *error);
};

} // namespace lc::shell
