#pragma once

#include <QMainWindow>

namespace lc::shell {

class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace lc::shell
