// A test fixture that plays the host: an empty settings key, the stand-in host's
// main window, the library loaded, the message-box hook installed. start() runs the
// host's start-up calls; TearDown stops the plug-in and unloads it.
#pragma once

#include <gtest/gtest.h>

#include "message_box_hook.h"
#include "registry_helpers.h"
#include "standin_host.h"

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads `dll` (relative to the test's working directory, bin/) and creates the
    // host window; call before start() to change the set-up.
    void load(const char *dll = LORVANE_DLL, bool with_plugin_menu = true);
    // Setters, SetProName, InitControl, PostInitControl; loads the default library first
    // if load() was not called.
    void start();
    std::string pro_name_;     // what SetProName gave back in start()
    bool loaded_ = false;
    bool started_ = false;
};
