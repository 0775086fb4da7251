#pragma once

/// Makes Qt's own buttons, menus and dialogs Chinese, like our texts. Needs the application object.
void TranslateStandardTexts();
