#include "plugin_fixture.h"

void PluginTest::SetUp()
{
    registry_delete_all();
    standin_reset();
    message_boxes_clear();
    message_box_hook_install();
}

void PluginTest::TearDown()
{
    if (standin_plugin_running())  // also after the start-up steps were called one by one
        standin_stop_plugin();
    // The host window goes before the library: windows the plug-in left owned by it
    // are destroyed while their window procedures are still loaded.
    standin_destroy_main_window();
    standin_pump_messages();
    if (loaded_)
        standin_unload_plugin();
    message_box_hook_remove();
    started_ = false;
    loaded_ = false;
}

void PluginTest::load(const char *dll, bool with_plugin_menu)
{
    ASSERT_FALSE(loaded_) << "the library is already loaded";
    ASSERT_NE(standin_create_main_window(with_plugin_menu, true), (HWND)NULL)
        << "cannot create the host window, error " << GetLastError();
    std::string error;
    ASSERT_TRUE(standin_load_plugin(dll, &error)) << error;
    loaded_ = true;
}

void PluginTest::start()
{
    if (!loaded_) {
        ASSERT_NO_FATAL_FAILURE(load());
    }
    pro_name_ = standin_start_plugin();
    started_ = true;
}
