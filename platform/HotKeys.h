#pragma once

#include <vector>

/// Function keys that reach us whichever program has the keyboard. Keys go by their number: 8 is F8.
class CHotKeys {
public:
    virtual ~CHotKeys() = default;

    /// A key that another program holds stays with that program.
    virtual void RegisterHotKey(int functionKey) = 0;
    /// Becomes readable when TakePressed() has something.
    virtual int Descriptor() const = 0;
    /// A key that is held down counts once.
    virtual std::vector<int> TakePressed() = 0;
};
