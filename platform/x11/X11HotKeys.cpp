#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <array>
#include <set>
#include <string>

#include "platform/x11/Connection.h"
#include "platform/x11/X11Backend.h"

namespace {

/// Owned by the window of the recorder that holds the keys, so that one that takes its place can find it.
constexpr char kHolderSelection[] = "_ORVEX_HOT_KEYS";
/// On that window: the machine and process of its recorder.
constexpr char kHolderProperty[] = "_ORVEX_HOLDER";
constexpr long kLongestHolderName = 256;

std::string HolderName(int processId) {
    std::array<char, kLongestHolderName> host{};
    gethostname(host.data(), host.size() - 1);
    return std::string(host.data()) + ' ' + std::to_string(processId);
}

class CX11HotKeys final : public CHotKeys {
public:
    explicit CX11HotKeys(Connection display)
        : m_display(std::move(display)),
          m_holderProperty(XInternAtom(m_display.get(), kHolderProperty, False)) {
        // A held key then repeats its press without a release in between.
        XkbSetDetectableAutoRepeat(m_display.get(), True, nullptr);
        BecomeHolder();
    }

    void TakeOverFrom(int processId) override {
        if (m_display.IsBroken() || m_previousHolder == None) return;
        // Only that recorder: another may be a live one of the same user on another machine.
        if (ReadHolderName(m_previousHolder) != HolderName(processId)) return;
        // A grab cannot be taken from a client that lives. Ending its connection to the server releases
        // them all, and it meets the broken connection when it goes on.
        XKillClient(m_display.get(), m_previousHolder);
        XSync(m_display.get(), False);
    }

    bool RegisterHotKey(int functionKey) override {
        if (m_display.IsBroken()) return false;
        Display* display = m_display.get();
        const KeyCode code = XKeysymToKeycode(display, XK_F1 + functionKey - 1);
        if (code == 0) return false;  // No such key; to a grab, 0 would mean every key.
        const Window root = DefaultRootWindow(display);
        const unsigned long first = NextRequest(display);
        for (const unsigned locks : LockCombinations())
            XGrabKey(display, code, locks, root, False, GrabModeAsync, GrabModeAsync);
        XSync(display, False);
        if (!RefusedSince(display, first)) return true;
        // Half a key, working with Caps Lock only, would be worse than none.
        for (const unsigned locks : LockCombinations()) XUngrabKey(display, code, locks, root);
        XSync(display, False);
        return false;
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
    /// To the server the lock keys are modifiers, and a grab holds for one exact set of them.
    std::array<unsigned, 4> LockCombinations() const {
        const unsigned numLock = XkbKeysymToModifiers(m_display.get(), XK_Num_Lock);
        return {0U, numLock, unsigned{LockMask}, numLock | LockMask};
    }

    void BecomeHolder() {
        Display* display = m_display.get();
        const Atom selection = XInternAtom(display, kHolderSelection, False);
        m_previousHolder = XGetSelectionOwner(display, selection);
        const Window window = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0,
                                            CopyFromParent, InputOnly, CopyFromParent, 0, nullptr);
        const std::string name = HolderName(getpid());
        XChangeProperty(display, window, m_holderProperty, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
        XSetSelectionOwner(display, selection, window, CurrentTime);
        XSync(display, False);
    }

    std::string ReadHolderName(Window holder) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display.get(), holder, m_holderProperty, 0, kLongestHolderName / 4, False,
                               XA_STRING, &type, &format, &count, &left, &data) != Success)
            return {};
        const std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
        if (type != XA_STRING || format != 8 || !data) return {};
        return {reinterpret_cast<const char*>(data), count};
    }

    Connection m_display;
    const Atom m_holderProperty;
    Window m_previousHolder = None;
    std::set<unsigned> m_held;
};

}  // namespace

std::unique_ptr<CHotKeys> OpenX11HotKeys() {
    Connection display = OpenConnection();
    return display ? std::make_unique<CX11HotKeys>(std::move(display)) : nullptr;
}
