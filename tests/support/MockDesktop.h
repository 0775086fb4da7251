/*
 * Stands in for CDesktop with gmock methods, so that a test sets the answers and checks the calls.
 * Without an action set, they return false or an empty optional.
 */
#pragma once

#include <gmock/gmock.h>

#include "platform/Desktop.h"

class CMockDesktop : public CDesktop {
public:
    MOCK_METHOD(bool, Open, (std::string_view), (override));
    MOCK_METHOD(bool, OpenWebLink, (std::string_view), (override));
    MOCK_METHOD(bool, OpenSoundSettings, (SoundSettingsPage), (override));
    MOCK_METHOD(bool, HasAutostart, (std::string_view), (override));
    MOCK_METHOD(bool, SetAutostart, (const DesktopEntry&, bool), (override));
    MOCK_METHOD(std::optional<DesktopEntry>, UrlHandler, (std::string_view), (override));
    MOCK_METHOD(bool, SetUrlHandler, (std::string_view, const DesktopEntry&), (override));
};
