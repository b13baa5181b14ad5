// The stand-in host and the fixture carry the real library through its start-up (it
// names itself and hangs its submenu into the host's "PlugIn Control" menu), and a
// pick of one of its menu items reaches the plug-in through the host's window.
#include "plugin_fixture.h"
#include "resources/version.h"

TEST_F(PluginTest, StartsAndHangsItsSubmenuUnderPlugInControl)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(pro_name_, LORVANE_PRODUCT_NAME " " LORVANE_VERSION_TEXT);
    EXPECT_EQ(standin_menu_range_calls(), 1);
    EXPECT_EQ(standin_menu_range_count(), 4);

    HMENU control = standin_plugin_control_menu();
    ASSERT_TRUE(control != NULL);
    ASSERT_EQ(GetMenuItemCount(control), 2) << "the host's own item, then the plug-in's";
    char caption[128] = "";
    GetMenuStringA(control, 1, caption, sizeof caption, MF_BYPOSITION);
    EXPECT_STREQ(caption, LORVANE_PRODUCT_NAME " " LORVANE_VERSION_TEXT);
    HMENU submenu = GetSubMenu(control, 1);
    ASSERT_TRUE(submenu != NULL);
    ASSERT_EQ(GetMenuItemCount(submenu), 4);
    EXPECT_EQ((int)GetMenuItemID(submenu, 0), standin_first_command());
    EXPECT_TRUE(message_boxes_seen().empty());
}

TEST_F(PluginTest, PickingStartCameraInTheHostMenuOpensTheCamera)
{
    ASSERT_NO_FATAL_FAILURE(load(LORVANE_SYNTHETIC_DLL));
    ASSERT_NO_FATAL_FAILURE(start());
    PostMessageA(standin_main_window(), WM_COMMAND, MAKEWPARAM(standin_first_command(), 0), 0);
    standin_pump_messages();
    EXPECT_TRUE(FindWindowA("LorvaneFrame", NULL) != NULL);
}
