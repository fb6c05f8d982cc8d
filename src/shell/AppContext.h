#pragma once

#include <functional>

namespace lc {
class DataFolderSetup;
class WriteLocks;
struct StorageSession;
struct UserSettings;
struct ColumnTable;
class VersionStore;
} // namespace lc

namespace lc::workspace {
class CategoryView;
}

namespace lc::shell {

class CategorySession;
class MainWindow;
class MessageBoxes;
class RunState;

// What every capability works with, handed to each controller when the window exists. The main
// controller owns all of it; a capability keeps the reference and never the ownership.
struct AppContext {
    MainWindow &window;
    workspace::CategoryView &view; // the category's pages in the window
    UserSettings &settings;
    ColumnTable &column;
    StorageSession &storage; // what the file writers share
    DataFolderSetup &setup;
    RunState &run;
    CategorySession &session; // the current category: load, save, change test, Save button
    WriteLocks &locks;        // the write locks shared with other copies of the program
    MessageBoxes &messageBoxes;
    // Leaves the rename box, the full page view and freeform mode before a command
    // that changes what the window shows.
    std::function<void()> leaveSpecialModes;
    // The earlier versions of the categories (what each save replaced); set with the context.
    VersionStore *versions = nullptr;
};

} // namespace lc::shell
