#pragma once

#include <QApplication>

/// The recorder program: chooses the backends and runs the main dialog on them.
class CRecorderApp final : public QApplication {
public:
    CRecorderApp(int& argc, char** argv);

    /// Returns the exit code when the recorder has ended.
    int InitInstance();
};
