#pragma once

#include <vector>

/// Function keys that reach us whichever program has the keyboard. Keys go by their number: 8 is F8.
class CHotKeys {
public:
    virtual ~CHotKeys() = default;

    /// Takes the keys from the recorder of that process on this machine, which holds them but has stopped
    /// answering, and whose place this one takes. That one finds them gone when it goes on.
    virtual void TakeOverFrom(int processId) = 0;
    /// False when another program holds the key, which then stays with that program.
    [[nodiscard]] virtual bool RegisterHotKey(int functionKey) = 0;
    /// Becomes readable when TakePressed() has something.
    virtual int Descriptor() const = 0;
    /// A key that is held down counts once. None once the keys have been taken from us: what was pressed
    /// meanwhile was meant for the one that took them.
    virtual std::vector<int> TakePressed() = 0;
};
