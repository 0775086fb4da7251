#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <set>

#include "platform/x11/Connection.h"
#include "platform/x11/X11Backend.h"

namespace {

class CX11HotKeys final : public CHotKeys {
public:
    explicit CX11HotKeys(Connection display) : m_display(std::move(display)) {
        // A held key then repeats its press without a release in between.
        XkbSetDetectableAutoRepeat(m_display.get(), True, nullptr);
    }

    void RegisterHotKey(int functionKey) override {
        if (m_display.IsBroken()) return;
        Display* display = m_display.get();
        const KeyCode code = XKeysymToKeycode(display, XK_F1 + functionKey - 1);
        if (code == 0) return;  // No such key; to a grab, 0 would mean every key.
        // To the server the lock keys are modifiers, and a grab holds for one exact set of them.
        const unsigned numLock = XkbKeysymToModifiers(display, XK_Num_Lock);
        for (const unsigned locks : {0U, numLock, unsigned{LockMask}, numLock | LockMask}) {
            XGrabKey(display, code, locks, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
        }
        XSync(display, False);
    }

    int Descriptor() const override { return ConnectionNumber(m_display.get()); }

    std::vector<int> TakePressed() override {
        std::vector<int> pressed;
        if (m_display.IsBroken()) return pressed;
        ForEachEvent(m_display.get(), [&](XEvent& event) {
            // The grab ends with the first release, so that of a second key may never reach us.
            if (event.type == KeyRelease) m_held.clear();
            if (event.type != KeyPress || !m_held.insert(event.xkey.keycode).second) return;
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key >= XK_F1 && key <= XK_F35) pressed.push_back(static_cast<int>(key - XK_F1) + 1);
        });
        return pressed;
    }

private:
    Connection m_display;
    std::set<unsigned> m_held;
};

}  // namespace

std::unique_ptr<CHotKeys> OpenX11HotKeys() {
    Connection display = OpenConnection();
    return display ? std::make_unique<CX11HotKeys>(std::move(display)) : nullptr;
}
