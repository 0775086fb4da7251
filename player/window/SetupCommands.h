#pragma once

// The two menu commands that ask first and then change the user's desktop.

class CPlayerApp;
class QWidget;

void OnRegisterProtocol(QWidget& window, CPlayerApp& app);
void OnInstallDecoder(QWidget& window, const CPlayerApp& app);
