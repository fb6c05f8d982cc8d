#pragma once

#include "GlobalHotkey.h"

#include <QAbstractNativeEventFilter>

namespace lc::platform {

// RegisterHotKey on the GUI thread's message queue with the identifier 1; WM_HOTKEY arrives as
// a thread message and is picked up by the native event filter.
class GlobalHotkeyWin final : public GlobalHotkey, public QAbstractNativeEventFilter
{
public:
    explicit GlobalHotkeyWin(QObject *parent = nullptr);
    ~GlobalHotkeyWin() override;

    bool registerHotkey(int value) override;
    void unregisterHotkey() override;
    int registeredValue() const override { return m_value; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    int m_value = 0;
};

} // namespace lc::platform
