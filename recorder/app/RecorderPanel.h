#pragma once

#include <QWidget>
#include <filesystem>

#include "recorder/app/RecorderCommand.h"
#include "recorder/res/Icons.h"

class CColorComboBox;
class QAbstractButton;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
enum class RecordingState;

/// The controls of the main dialog.
class CRecorderPanel final : public QWidget {
    Q_OBJECT

public:
    explicit CRecorderPanel(QWidget* parent);

    void ShowState(RecordingState state);
    void ShowFormat(int index);
    void ShowOutputPath(const std::filesystem::path& path);
    void ShowElapsedTime(unsigned seconds);
    void ShowLevel(int peak);
    void FocusStartButton();

signals:
    void Commanded(RecorderCommand command);
    void FormatChosen(int index);

private:
    QAbstractButton* AddButton(RecorderCommand command, Icon icon, const char* text, const char* tip);
    QAbstractButton* Button(RecorderCommand command) const;
    QLayout* MakeButtonRows();
    QLayout* MakeFormatRow();
    QLayout* MakeDescriptionRow();
    QLayout* MakePathRow();

    QLabel* m_labelTime = nullptr;
    CColorComboBox* m_comboFormat = nullptr;
    QPlainTextEdit* m_editDesc = nullptr;
    QProgressBar* m_progLevel = nullptr;
    QLineEdit* m_editPath = nullptr;
};
